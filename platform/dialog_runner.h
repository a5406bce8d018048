// The dialog runner: shows the "Change HotSync Action" dialog modally for a
// configuration record and says how it ended.
#pragma once

#include <cstdint>

namespace zov {

struct ConduitConfig;

class DialogRunner {
public:
    virtual ~DialogRunner() = default;

    // Runs template `templateId` (101 or 399) for `config`. Returns 0 for OK
    // (the dialog has written chosenAction and chosenScope), 1 for Cancel,
    // -1 when the dialog cannot be shown.
    virtual int32_t RunActionDialog(int templateId, ConduitConfig* config) = 0;
};

}  // namespace zov
