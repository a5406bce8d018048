// The host's command line:
//   zovsync [--handheld DIR] [--user-folder DIR] [--user NAME] COMMAND [OPTIONS]
// with the commands of the table in commands.cpp (`zovsync --help` lists
// them). Exit status 0 when the conduit returned 0 and for --help, 1 when
// it returned anything else, 2 for a usage error (nothing is then created or
// changed).
#pragma once

#include <string>
#include <vector>

namespace zov::host {

int RunHost(const std::vector<std::string>& args);

// The manual page zovsync(1) of this version, from the command table.
std::string HostManPage(const std::string& version);

}  // namespace zov::host
