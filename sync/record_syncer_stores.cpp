// The stores the driver makes for each database: the handheld store over
// the handheld database the description names, the desktop and backup
// stores over the desktop file the settings name, and archive stores on
// demand.
#include <new>

#include "stores/archive_store.h"
#include "stores/backup_store.h"
#include "stores/desktop_store.h"
#include "stores/handheld_store.h"
#include "sync/database_description.h"
#include "sync/record_syncer.h"
#include "sync/sync_results.h"

namespace zov {

int32_t RecordSyncer::OpenHandheldStore() {
    ReleaseHandheldStore();
    const DatabaseDescription description(remoteInfo);
    char name[kDatabaseNameSize];
    description.CopyName(name);
    handheldStore = new (std::nothrow)
        HandheldStore(platform_, log, options, name, description.Creator(), description.Type(),
                      description.Flags(), 0, description.CardNumber(), settings.syncType);
    if (!handheldStore) return kResultNoMemory;
    return handheldStore->OpenForSync();
}

int32_t RecordSyncer::OpenDesktopStore() {
    ReleaseDesktopStore();
    char name[kDatabaseNameSize];
    DatabaseDescription(remoteInfo).CopyName(name);
    desktopStore = new (std::nothrow)
        DesktopStore(platform_, log, options, name, settings.localName, settings.userFolder, settings.syncType);
    if (!desktopStore) return kResultNoMemory;
    return desktopStore->OpenForSync();
}

int32_t RecordSyncer::OpenBackupStore() {
    ReleaseBackupStore();
    char name[kDatabaseNameSize];
    DatabaseDescription(remoteInfo).CopyName(name);
    backupStore = new (std::nothrow)
        BackupStore(platform_, log, options, name, settings.localName, settings.userFolder, settings.syncType);
    if (!backupStore) return kResultNoMemory;
    return backupStore->OpenForSync();
}

RecordStore* RecordSyncer::CreateArchiveStore(const char* archiveName) {
    char name[kDatabaseNameSize];
    DatabaseDescription(remoteInfo).CopyName(name);
    return new (std::nothrow) ArchiveStore(platform_, log, options, name, archiveName, settings.userFolder);
}

}  // namespace zov
