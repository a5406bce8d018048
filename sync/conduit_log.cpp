#include "sync/conduit_log.h"

#include <cstring>

#include "platform/hotsync_log.h"

namespace zov {

namespace {
// Every entry of the log goes out through the HotSync log's add entry.
void Add(const char* text, int32_t activity) {
    if (HotSyncLog* log = CurrentHotSyncLog()) log->AddEntry(text, activity);
}
}  // namespace

ConduitLog::ConduitLog(void* instance, const char* name)
    : moduleInstance(instance), detailedDescriptions(0) {
    recordText[0] = '\0';
    hexBuffer[0] = '\0';
    messageBuffer[0] = '\0';
    conduitName[0] = '\0';
    if (name) {
        std::strncpy(conduitName, name, sizeof conduitName - 1);
        conduitName[sizeof conduitName - 1] = '\0';
    }
}

ConduitLog::~ConduitLog() = default;

void ConduitLog::MarkSyncStart() {
    Add("", 19);
    Add("", 20);
    Add("", 19);
}

void ConduitLog::LogConduitEnd(int32_t failed) { Add(conduitName, failed ? 21 : 20); }

}  // namespace zov
