// The libFuzzer entry of one fuzz binary: ZOV_FUZZ_TARGET names the target
// of fuzz_targets.h it runs. A broken check aborts, so libFuzzer keeps the
// input as a crash.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"

namespace {

const zov::fuzz::FuzzTarget& Target() {
    static const zov::fuzz::FuzzTarget* const target = zov::fuzz::FindFuzzTarget(ZOV_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", ZOV_FUZZ_TARGET);
        std::abort();
    }
    return *target;
}

}  // namespace

// AddressSanitizer holds freed memory back for 8 MB of later frees rather
// than 256 MB: an input allocates far less, so a use after free within it
// is still caught, and recycling a smaller quarantine costs much less of
// every input's time. ASAN_OPTIONS overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }

// The target's longest input as -max_len, unless the command line gives one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const size_t maxLength = Target().maxLength;
    if (maxLength == 0) return 0;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::string flag = "-max_len=" + std::to_string(maxLength);
    static std::vector<char*> arguments(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, &flag[0]);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zov::fuzz::FuzzTarget& target = Target();
    const std::string failure = target.run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", target.name, failure.c_str());
        std::abort();
    }
    return 0;
}
