// The manual page of the host, zovsync(1), in the man macros of troff, made
// from the same command table as --help: the usage, every command's entry,
// and the global options with the text given for each.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/command_line.h"

namespace zov::host {

struct ManPageText {
    std::string program;       // "zovsync"
    std::string version;       // "1.0.1.1"
    std::string summary;       // the NAME line after the dash
    std::vector<std::string> description;  // paragraphs
    // Each global option with what it does.
    std::vector<std::pair<const OptionSpec*, std::string>> globals;
    std::vector<const CommandSpec*> commands;
    // Further sections: title and paragraphs.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
};

std::string ManPage(const ManPageText& text);

// `text` with troff's special characters escaped: backslashes, minus signs
// and a leading dot or apostrophe.
std::string TroffEscaped(const std::string& text);

}  // namespace zov::host
