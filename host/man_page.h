// The manual page of the host, zovsync(1), in the man macros of troff, and
// its bash completion, both made from the same command table as --help: the
// usage, every command's entry with its options, the tables of the values
// the options take, the examples, and the global options with the text
// given for each.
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
    std::vector<OptionSpec> globals;       // each with what it does
    std::vector<const CommandSpec*> commands;
    // Further sections before EXAMPLES: title and paragraphs.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::vector<std::string> seeAlso;      // one entry each
};

std::string ManPage(const ManPageText& text);

// `text` with troff's special characters escaped: backslashes, minus signs
// and a leading dot or apostrophe.
std::string TroffEscaped(const std::string& text);

// A bash completion script for `program`: the commands, each command's
// options and the global options, the values of number and choice options,
// folders for DIR and files for FILE, and the handheld folder's databases
// for a DBNAME operand.
std::string BashCompletion(const std::string& program, const std::vector<OptionSpec>& globals,
                           const std::vector<const CommandSpec*>& commands);

}  // namespace zov::host
