// Writes the manual page zovsync(1) to standard output, for the build to
// install:   zov_man_page VERSION > zovsync.1
#include <cstdio>

#include "host/commands.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zov_man_page VERSION\n");
        return 2;
    }
    std::fputs(zov::host::HostManPage(argv[1]).c_str(), stdout);
    return 0;
}
