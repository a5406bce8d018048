// zovhost.exe's terminal: standard error as the C runtime tells it (under
// Wine, a Linux terminal counts as a character device too).
#include <io.h>

#include <cstdio>

#include "host/progress.h"

namespace zov::host {

std::FILE* ProgressTerminal() { return _isatty(_fileno(stderr)) ? stderr : nullptr; }

}  // namespace zov::host
