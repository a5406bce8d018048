// zovsync / zovhost.exe: the host. It drives the conduit through its six
// exports against a simulated handheld, as the desktop host would, and
// keeps each user's chosen actions in the desktop folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zov::host::RunHost(args);
}
