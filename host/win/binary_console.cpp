// zovhost.exe prints exactly the bytes zovsync prints, so that the two
// hosts' outputs compare byte for byte: standard output and error are put in
// binary mode before main runs (the C runtime's text mode would write CR LF
// for every "\n").
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

struct BinaryConsole {
    BinaryConsole() {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};

const BinaryConsole gBinaryConsole;

}  // namespace
