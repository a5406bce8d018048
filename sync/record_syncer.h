// RecordSyncer: one HotSync run of the conduit. It holds a private copy of
// the host's settings, the run's ConduitLog, and the link and stores of the
// generic mirror synchronization. Created, Perform called once, destroyed,
// all within one OpenConduit call.
#pragma once

#include <cstdint>

#include "platform/host_records.h"
#include "platform/platform.h"
#include "platform/sync_types.h"

namespace zov {

class ConduitLog;
class RecordStore;

// Option bit 0: one archive store per category.
constexpr uint32_t kOptionArchivePerCategory = 0x1;

class RecordSyncer {
public:
    // Copies the host's settings block; makes the log named by string 1.
    // The run reaches the handheld, the log and the desktop through
    // `platform`.
    RecordSyncer(const Platform& platform, const SyncSettings* hostSettings, uint32_t options);
    virtual ~RecordSyncer();

    RecordSyncer(const RecordSyncer&) = delete;
    RecordSyncer& operator=(const RecordSyncer&) = delete;

    // The run's action; a signed 32-bit status.
    virtual int32_t Perform() = 0;

    virtual void ReleaseDesktopStore();
    virtual void ReleaseHandheldStore();
    virtual void ReleaseBackupStore();

    // Opens the conduit's link into linkHandle; on success the log marks the
    // start of the run. Returns the Sync Manager's result.
    virtual int32_t OpenSyncLink();
    // With a link open: the log records the end of the run (failed or not),
    // then the link is closed and linkHandle cleared; the Sync Manager's
    // result. Without a link: 0, nothing done.
    virtual int32_t CloseSyncLink(int32_t failed);

    // A new ConduitLog for the platform's module instance, or null.
    virtual ConduitLog* MakeLog(const char* conduitName);

    int32_t GetSyncType() const { return settings.syncType; }
    void SetSyncType(int32_t type) { settings.syncType = type; }

    const SyncSettings& Settings() const { return settings; }
    ConduitLog* Log() const { return log; }
    uint32_t LinkHandle() const { return linkHandle; }
    const Platform& GetPlatform() const { return *platform_; }

protected:
    const Platform* platform_;
    RecordStore* handheldStore;
    RecordStore* desktopStore;
    RecordStore* backupStore;
    RecordStore* archiveStores[16];
    SyncSettings settings;
    uint8_t* remoteInfo;  // 78-byte database description
    int16_t remoteCount;
    SystemInfo systemInfo;
    uint32_t linkHandle;
    uint32_t options;
    ConduitLog* log;
    int32_t categoryMapping[32];
    int32_t categoryMappingChanged;
    uint16_t forceCountCheck;
};

}  // namespace zov
