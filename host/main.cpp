// zovsync / zovhost.exe: the host. It drives the conduit through its six
// exports against a simulated handheld, as the desktop host would, and
// keeps each user's chosen actions in the desktop folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/commands.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The host's edge: the build's own files, resources, code page and
    // memory, handed down to every command.
    const zov::Platform platform = zov::DefaultPlatform();
    return zov::host::RunHost(platform, args);
}
