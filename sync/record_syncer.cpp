#include "sync/record_syncer.h"

#include <cstring>
#include <new>

#include "platform/resources.h"
#include "platform/sync_manager.h"
#include "resources/string_ids.h"
#include "model/conduit_log.h"
#include "stores/record_store.h"

namespace zov {

RecordSyncer::RecordSyncer(const Platform& platform, const SyncSettings* hostSettings, uint32_t optionBits)
    : platform_(&platform),
      handheldStore(nullptr),
      desktopStore(nullptr),
      backupStore(nullptr),
      archiveStores{},
      remoteInfo(nullptr),
      remoteCount(0),
      linkHandle(0),
      options(optionBits),
      log(nullptr),
      categoryMappingChanged(0),
      forceCountCheck(0) {
    std::memcpy(&settings, hostSettings, sizeof settings);
    remoteCount = settings.remoteCount;
    std::memset(categoryMapping, 0, sizeof categoryMapping);

    char name[256];
    platform_->resources->LoadString(kStrConduitName, name, sizeof name);
    log = MakeLog(name);

    std::memset(&systemInfo, 0, sizeof systemInfo);
}

RecordSyncer::~RecordSyncer() {
    ReleaseHandheldStore();
    ReleaseDesktopStore();
    ReleaseBackupStore();
    if (systemInfo.text) {
        delete[] systemInfo.text;
        systemInfo.text = nullptr;
        systemInfo.textCapacity = 0;
    }
    // Host-supplied descriptions belong to the host.
    if (!settings.remoteInfos && remoteInfo) {
        delete[] remoteInfo;
        remoteInfo = nullptr;
    }
    if (linkHandle != 0) CloseSyncLink(0);
    delete log;
    log = nullptr;
}

void RecordSyncer::ReleaseDesktopStore() {
    delete desktopStore;
    desktopStore = nullptr;
}

void RecordSyncer::ReleaseHandheldStore() {
    delete handheldStore;
    handheldStore = nullptr;
}

void RecordSyncer::ReleaseBackupStore() {
    delete backupStore;
    backupStore = nullptr;
}

int32_t RecordSyncer::OpenSyncLink() {
    SyncManager* manager = platform_->syncManager;
    if (!manager) return kSyncErrNotFound;
    int32_t result = manager->OpenLink(&linkHandle);
    if (result == 0 && log) log->MarkSyncStart();
    return result;
}

int32_t RecordSyncer::CloseSyncLink(int32_t failed) {
    if (linkHandle == 0) return 0;
    if (log) log->LogConduitEnd(failed);
    SyncManager* manager = platform_->syncManager;
    int32_t result = manager ? manager->CloseLink(linkHandle) : kSyncErrNotFound;
    linkHandle = 0;
    return result;
}

ConduitLog* RecordSyncer::MakeLog(const char* conduitName) {
    return new (std::nothrow) ConduitLog(*platform_, platform_->moduleInstance, conduitName);
}

}  // namespace zov
