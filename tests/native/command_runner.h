// Running a program from a native test: its exit status and everything it
// printed (stdout and stderr together), with standard input closed.
#pragma once

#include <string>

namespace zov::test {

struct CommandResult {
    int status;  // the exit status; -1 when it did not exit normally
    std::string output;
};

// `text` quoted for the shell.
std::string ShellQuote(const std::string& text);

// Runs `command` through the shell.
CommandResult RunCommand(const std::string& command);

}  // namespace zov::test
