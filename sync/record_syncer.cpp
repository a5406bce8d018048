// The synchronizer object: construction and teardown, the link, the log,
// the selection of each database and the stores the driver makes for it.
#include "sync/record_syncer.h"

#include <cstring>
#include <new>
#include <string>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "platform/resources.h"
#include "platform/no_handheld.h"
#include "resources/string_ids.h"
#include "stores/desktop_store.h"
#include "stores/record_store.h"
#include "sync/archive_names.h"
#include "sync/database_description.h"
#include "sync/sync_results.h"

namespace zov {

namespace {

// The entries of SyncSettings::remoteNames.
constexpr int32_t kRemoteNameSlots = 32;

// The archive store among `stores` whose file is the one `archive` would
// open, or null (a store that is no desktop file store has no path to
// compare).
RecordStore* OpenArchiveStoreFor(RecordStore* const (&stores)[kCategoryCount], const RecordStore& archive) {
    const DesktopStore* wanted = dynamic_cast<const DesktopStore*>(&archive);
    if (!wanted) return nullptr;
    for (RecordStore* store : stores) {
        const DesktopStore* open = dynamic_cast<const DesktopStore*>(store);
        if (open && SameFileName(open->FilePath(), wanted->FilePath())) return store;
    }
    return nullptr;
}

}  // namespace

RecordSyncer::RecordSyncer(const Platform& platform, const SyncSettings* hostSettings, uint32_t optionBits)
    : platform_(platform),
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
    // OpenStores sets the mapping for each database.
    std::memset(categoryMapping, 0xFF, sizeof categoryMapping);

    char name[256];
    platform_.resources->LoadString(kStrConduitName, name, sizeof name);
    log = MakeLog(name);

    std::memset(&systemInfo, 0, sizeof systemInfo);
}

RecordSyncer::~RecordSyncer() {
    ReleaseHandheldStore();
    ReleaseDesktopStore();
    ReleaseBackupStore();
    // The archive stores are the driver's to finish; one a failed run left
    // behind is dropped unsaved.
    for (RecordStore*& archive : archiveStores) {
        delete archive;
        archive = nullptr;
    }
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
    int32_t result = HandheldOf(platform_).OpenLink(&linkHandle);
    if (result == 0 && log) log->MarkSyncStart();
    return result;
}

int32_t RecordSyncer::CloseSyncLink(int32_t failed) {
    if (linkHandle == 0) return 0;
    if (log) log->LogConduitEnd(failed);
    int32_t result = HandheldOf(platform_).CloseLink(linkHandle);
    linkHandle = 0;
    return result;
}

ConduitLog* RecordSyncer::MakeLog(const char* conduitName) {
    return new (std::nothrow) ConduitLog(platform_, platform_.moduleInstance, conduitName);
}

int32_t RecordSyncer::SelectDatabase(int32_t index) {
    if (settings.remoteInfos) {
        remoteInfo = static_cast<uint8_t*>(settings.remoteInfos[index]);
        return 0;
    }
    delete[] remoteInfo;
    remoteInfo = nullptr;
    // The settings name at most 32 databases; a count beyond them selects
    // nothing, which ends the run.
    if (index < 0 || index >= kRemoteNameSlots) return kStoreMissingArgument;
    remoteInfo = new (std::nothrow) uint8_t[kDatabaseDescriptionSize];
    if (!remoteInfo) return kResultNoMemory;
    DatabaseDescription(remoteInfo).Build(settings.remoteNames[index], settings.remoteWord1, settings.remoteWord2);
    return 0;
}

RecordStore* RecordSyncer::GetArchiveStore(int32_t category, int32_t* status) {
    *status = 0;
    int32_t slot = 0;
    std::string archiveName;
    const char* name = settings.localName;
    if (options & kOptionArchivePerCategory) {
        if (static_cast<uint32_t>(category) > 15) {
            *status = kStoreBadCategory;
            return nullptr;
        }
        if (archiveStores[category]) return archiveStores[category];
        CategoryTable* table = handheldStore ? handheldStore->GetCategories() : nullptr;
        if (!table) {
            // A database without categories (many have no block) keeps one
            // archive, named after its desktop file.
            if (archiveStores[0]) return archiveStores[0];
        } else {
            // A category the handheld does not name archives as category 0.
            slot = category;
            if (!table->EntryAt(category)) {
                slot = 0;
                if (archiveStores[0]) return archiveStores[0];
                if (!table->EntryAt(0)) {
                    *status = kResultNoMemory;
                    return nullptr;
                }
            }
            // Each category's archive has a name of its own (sync/archive_names.h).
            *status = CategoryArchiveName(*table, slot, &archiveName);
            if (*status != 0) return nullptr;
            name = archiveName.c_str();
        }
    } else if (archiveStores[0]) {
        return archiveStores[0];
    }

    RecordStore* archive = CreateArchiveStore(name);
    if (!archive) {
        *status = kResultNoMemory;
        return nullptr;
    }
    // Two stores of one file would each save it, and the last save would
    // drop what the other archived: a path an open store has (as Windows
    // compares paths) keeps that store, and the new one goes before it
    // opens anything.
    if (RecordStore* open = OpenArchiveStoreFor(archiveStores, *archive)) {
        delete archive;
        return open;
    }
    *status = archive->OpenForSync();
    if (*status != 0) {
        // An archive file that cannot be read is not kept: saving the store
        // at the end of the run would replace the file's records with the
        // few archived in this run.
        delete archive;
        return nullptr;
    }
    archiveStores[slot] = archive;
    journal.archiveNames.insert(name);
    uint32_t count = 0;
    if (archive->GetRecordCount(&count) == 0 && count == 0) {
        const DatabaseDescription description(remoteInfo);
        char dbName[kDatabaseNameSize];
        description.CopyName(dbName);
        *status = archive->SetDatabaseInfo(dbName, description.Flags(), description.Type(), description.Creator(),
                                           description.Version(), description.Carried(1), description.Carried(2),
                                           description.Carried(3), description.Carried(4));
    }
    return archive;
}

int32_t RecordSyncer::SaveArchiveStores() {
    int32_t first = 0;
    for (RecordStore*& archive : archiveStores) {
        if (!archive) continue;
        int32_t status = archive->FinishSync();
        if (first == 0) first = status;
        delete archive;
        archive = nullptr;
    }
    return first;
}

int32_t RecordSyncer::CloseArchiveStores() {
    SaveArchiveStores();
    return 0;
}

}  // namespace zov
