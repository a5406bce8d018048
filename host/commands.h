// The host's command line:
//   zovsync [--handheld DIR] [--user-folder DIR] [--user NAME] COMMAND [OPTIONS]
// with the commands of the table in commands.cpp (`zovsync --help` lists
// them). Exit status 0 when the run did what was asked (and for --help and
// --version), 1 for any other outcome, 2 for a usage error (nothing is then
// created or changed); a failure says why in one line on stderr.
#pragma once

#include <string>
#include <vector>

namespace zov::host {

int RunHost(const std::vector<std::string>& args);

// The manual page zovsync(1) of this version, from the command table.
std::string HostManPage(const std::string& version);

// The bash completion of zovsync, from the command table.
std::string HostCompletion();

}  // namespace zov::host
