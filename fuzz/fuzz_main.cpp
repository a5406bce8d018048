// The libFuzzer entry of one fuzz binary: ZOV_FUZZ_TARGET names the target
// of fuzz_targets.h it runs. A broken check aborts, so libFuzzer keeps the
// input as a crash.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zov::fuzz::FuzzTarget* const target = zov::fuzz::FindFuzzTarget(ZOV_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", ZOV_FUZZ_TARGET);
        std::abort();
    }
    const std::string failure = target->run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", target->name, failure.c_str());
        std::abort();
    }
    return 0;
}
