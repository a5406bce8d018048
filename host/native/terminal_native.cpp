// zovsync's terminal: standard error as the POSIX C library tells it.
#include <unistd.h>

#include "host/progress.h"

namespace zov::host {

std::FILE* ProgressTerminal() { return isatty(fileno(stderr)) ? stderr : nullptr; }

}  // namespace zov::host
