// Writes the manual page zovsync(1) or the bash completion of zovsync to
// standard output, for the build to install:
//   zov_man_page VERSION > zovsync.1
//   zov_man_page --completion > zovsync
#include <cstdio>
#include <cstring>

#include "host/commands.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zov_man_page VERSION | zov_man_page --completion\n");
        return 2;
    }
    const std::string text =
        std::strcmp(argv[1], "--completion") == 0 ? zov::host::HostCompletion() : zov::host::HostManPage(argv[1]);
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
