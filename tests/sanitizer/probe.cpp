// A deliberate fault for each sanitizer, so that the sanitized build shows
// it catches them: "heap" reads one byte past a heap block, "overflow"
// overflows a signed addition. The sanitized build's ctest expects both
// runs to fail; a build that lets them pass has lost its sanitizers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // The values come from the command line, so the compiler cannot fold
    // the faults away.
    const size_t size = std::strlen(argv[1]);
    if (std::strcmp(argv[1], "heap") == 0) {
        std::unique_ptr<char[]> block(new char[size]);
        std::memcpy(block.get(), argv[1], size);
        std::printf("%d\n", block[size]);
        return 0;
    }
    if (std::strcmp(argv[1], "overflow") == 0) {
        int value = static_cast<int>(size) + 2147483640;
        std::printf("%d\n", value);
        return 0;
    }
    return 2;
}
