// SimLog: our stand-in for the HotSync log. It keeps every entry, in the
// order added, with its activity code, so that the host can print them and
// tests can read them back. Depends on nothing but the HotSyncLog interface,
// so that HSLOG20.dll can be built from it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hotsync_log.h"

namespace zov {
namespace handheld {

struct SimLogEntry {
    std::string text;
    int32_t activity;

    bool operator==(const SimLogEntry& other) const {
        return text == other.text && activity == other.activity;
    }
};

class SimLog : public HotSyncLog {
public:
    // Both append one entry; a null text counts as empty.
    void AddEntry(const char* text, int32_t activity) override;
    void AddFormattedText(int32_t activity, const char* text) override;
    // What SetState set last; 0 at start.
    uint16_t GetState() override { return state_; }

    const std::vector<SimLogEntry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    void SetState(uint16_t state) { state_ = state; }

private:
    std::vector<SimLogEntry> entries_;
    uint16_t state_ = 0;
};

}  // namespace handheld
}  // namespace zov
