// ConduitLog: turns the failures and notable events of a synchronization
// run into entries of the user's HotSync log. One per RecordSyncer; the
// stores borrow it and never free it.
#pragma once

#include <cstdint>

namespace zov {

class ConduitLog {
public:
    // `conduitName` is copied (at most 127 characters).
    ConduitLog(void* moduleInstance, const char* conduitName);
    virtual ~ConduitLog();

    ConduitLog(const ConduitLog&) = delete;
    ConduitLog& operator=(const ConduitLog&) = delete;

    // The start of a run: three entries with empty text, activities 19, 20
    // and 19, without the header line.
    virtual void MarkSyncStart();
    // The end of a run: the conduit name, activity 21 when `failed` is
    // nonzero, else 20.
    virtual void LogConduitEnd(int32_t failed);

    const char* ConduitName() const { return conduitName; }

protected:
    void* moduleInstance;
    char recordText[256];
    char hexBuffer[16];
    char messageBuffer[512];
    char conduitName[128];
    int16_t detailedDescriptions;
};

}  // namespace zov
