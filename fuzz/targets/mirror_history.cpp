// The mirror synchronizer's histories driven by the input: its bytes choose
// the databases, the edits on either side, the runs and their faults, as a
// seed does for the random histories of sync/mirror_model_test.cpp; every
// run is judged against the reference model (tests/mirror_model.h).
#include <string>

#include "fuzz/targets/fuzz_targets.h"
#include "tests/mirror_model.h"

namespace zov {
namespace fuzz {

std::string MirrorHistoryInput(const uint8_t* data, size_t size) {
    test::ByteChoices choices(data, size);
    return test::RunRandomHistory(choices, "", nullptr);
}

}  // namespace fuzz
}  // namespace zov
