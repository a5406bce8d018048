// zovhost.exe's terminal: standard error as the C runtime tells it (under
// Wine, a Linux terminal counts as a character device too), and the null
// device.
#include <io.h>

#include <cstdio>

#include "host/host_backend.h"
#include "host/progress.h"

namespace zov::host {

std::FILE* ProgressTerminal() { return _isatty(_fileno(stderr)) ? stderr : nullptr; }

bool DiscardStandardOutput() { return std::freopen("NUL", "wb", stdout) != nullptr; }

}  // namespace zov::host
