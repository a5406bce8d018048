// zovsync's terminal: standard error as the POSIX C library tells it, and
// the null device.
#include <unistd.h>

#include <cstdio>

#include "host/host_backend.h"
#include "host/progress.h"

namespace zov::host {

std::FILE* ProgressTerminal() { return isatty(fileno(stderr)) ? stderr : nullptr; }

bool DiscardStandardOutput() { return std::freopen("/dev/null", "w", stdout) != nullptr; }

}  // namespace zov::host
