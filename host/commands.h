// The host's command line:
//   zovsync [--handheld DIR] [--user-folder DIR] [--user NAME] COMMAND [OPTIONS]
// Exit status 0 when the conduit returned 0, 1 when it returned anything
// else, 2 for a usage error (nothing is then created or changed).
#pragma once

#include <string>
#include <vector>

namespace zov::host {

int RunHost(const std::vector<std::string>& args);

}  // namespace zov::host
