// zovsync's form of the "Change HotSync Action" dialog: the same question
// asked in the terminal. It shows what the dialog shows (the user's current
// settings when the dialog would, the four actions with the dialog's texts
// and the "Set as default" box) and answers as the dialog does: OK writes
// chosenAction and chosenScope, Cancel leaves the record alone. End of
// input counts as Cancel, so a run without a terminal changes nothing.
#pragma once

#include <cstdio>

#include "platform/dialog_runner.h"
#include "platform/resources.h"

namespace zov::host {

class TerminalDialog : public DialogRunner {
public:
    // Reads the answers from `in` and writes the dialog to `out`, in the
    // texts of `resources` (which must outlive it).
    TerminalDialog(std::FILE* in, std::FILE* out, Resources* resources)
        : in_(in), out_(out), resources_(resources) {}

    int32_t RunActionDialog(int templateId, ConduitConfig* config) override;

private:
    std::FILE* in_;
    std::FILE* out_;
    Resources* resources_;
};

}  // namespace zov::host
