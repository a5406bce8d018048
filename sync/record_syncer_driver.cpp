// The generic mirror synchronization's driver: the dispatch on the run's
// SyncType, the opening of the stores with first-synchronization
// detection, the passes over the records of fast, slow and copy
// synchronizations, the application-information blocks, and the final
// purge and record-count check.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "platform/no_handheld.h"
#include "stores/handheld_store.h"
#include "stores/record_store.h"
#include "stores/run_marker.h"
#include "sync/database_description.h"
#include "sync/record_syncer.h"
#include "sync/sync_results.h"
#include "sync/sync_rules.h"

namespace zov {

namespace {

constexpr uint8_t kSystemInfoTextSize = 255;
// The buffer an application-information block travels in.
constexpr uint16_t kAppInfoTransferSize = 65520;

// An entry TakeId has blanked, or one a list did not fill.
constexpr uint32_t kNoId = 0xFFFFFFFF;

}  // namespace

int32_t RecordSyncer::Perform() {
    if (settings.syncType > kLastSyncType) return kSyncTypeOutOfRange;
    if (settings.syncType == kDoNothing) return 0;
    // The stores report through the log; without one nothing is opened.
    if (!log) return kResultNoMemory;

    if (!systemInfo.text) {
        systemInfo.text = new (std::nothrow) char[kSystemInfoTextSize];
        if (!systemInfo.text) return kResultNoMemory;
    }
    systemInfo.textCapacity = kSystemInfoTextSize;
    int32_t status = HandheldOf(platform_).ReadSystemInfo(&systemInfo);
    if (status != 0) return status;
    status = OpenSyncLink();
    if (status != 0) return status;

    for (int32_t i = 0; i < remoteCount && status == 0; ++i) {
        if (SelectDatabase(i) != 0) break;
        // An earlier database's first synchronization may have changed the
        // type; the change holds for the rest of the run.
        switch (settings.syncType) {
            case kFastSync:
            case kSlowSync:
                status = settings.syncType == kFastSync ? RunFastSync() : RunSlowSync();
                if (status == kSyncBecameCopy) {
                    if (settings.syncType == kCopyToDesktop) {
                        status = CopyHandheldToDesktop();
                    } else if (settings.syncType == kCopyToHandheld) {
                        status = CopyDesktopToHandheld();
                    }
                }
                break;
            case kCopyToDesktop:
            case kBackup:
                status = CopyHandheldToDesktop();
                break;
            case kCopyToHandheld:
            case kInstall:
            case kProfileInstall:
                status = CopyDesktopToHandheld();
                break;
            case kDoNothing:
                break;
            default:
                status = kStoreBadSyncType;
                break;
        }
        // A failed run keeps the handheld database as it was, where the
        // device allows it, and saves no archive copy of a record that
        // stays on the handheld: the next run archives it once.
        if (status != 0) AbandonRun();
        ReleaseHandheldStore();
        ReleaseDesktopStore();
        ReleaseBackupStore();
        CloseArchiveStores();
    }

    int32_t closed = CloseSyncLink(status != 0);
    return status != 0 ? status : closed;
}

int32_t RecordSyncer::OpenStores() {
    for (int32_t& entry : categoryMapping) entry = -1;
    categoryMappingChanged = 0;
    for (int32_t index = 0; index < kCategoryCount; ++index) handheldMoves[index] = index;

    const bool twoWay = settings.syncType == kFastSync || settings.syncType == kSlowSync;
    int32_t status = OpenHandheldStore();
    if (status == kStoreNoHandheldDatabase && twoWay) {
        SetSyncType(kCopyToHandheld);
        return kSyncBecameCopy;
    }
    if (status != 0) return status;
    status = OpenDesktopStore();
    if (status == kStoreFirstSync && twoWay) {
        SetSyncType(kCopyToDesktop);
        return kSyncBecameCopy;
    }
    if (status != 0) return status;
    return OpenBackupStore();
}

int32_t RecordSyncer::RunFastSync() {
    // An earlier run that stopped between its commits may have cleared the
    // handheld's modified flags of changes the desktop file never got: this
    // database is compared record by record against the backup instead.
    const RunMarker marker(platform_, settings.localName, settings.userFolder);
    RunJournal found;
    // A mark that cannot be read asks for a recovery all the same (which
    // then fails rather than write over it).
    if (!marker.IsSet() || (marker.Read(&found) == 0 && found.desktopSaved)) return RunTwoWaySync(false);
    // The category tables keep their edit flags through such a stop (the
    // handheld's are cleared only with changes it sent), so they are
    // reconciled as the fast run asked: a category the desktop deleted
    // since goes on the handheld too.
    SetSyncType(kSlowSync);
    fastCategories = true;
    const int32_t status = RunTwoWaySync(true);
    fastCategories = false;
    if (GetSyncType() == kSlowSync) SetSyncType(kFastSync);
    return status;
}

int32_t RecordSyncer::RunSlowSync() { return RunTwoWaySync(true); }

int32_t RecordSyncer::RunTwoWaySync(bool slow) {
    int32_t status = OpenStores();
    if (status != 0) return status;
    RunMarker marker(platform_, settings.localName, settings.userFolder);
    status = StartRun(marker);
    if (status != 0) return status;
    status = SyncAppInfo();
    if (status != 0) return status;
    status = handheldStore->LoadForSync();
    if (status != 0) return status;
    status = desktopStore->LoadForSync();
    if (status != 0) return status;
    if (recovering) {
        status = TakeCutRunCopies();
        if (status != 0) return FailCopy(status);
    }
    status = JournalDesktopVersions(false, marker);
    if (status != 0) return status;

    // Every handheld record (slow) or the changed ones (fast); then the
    // desktop records the handheld pass did not read (slow: those still
    // marked) or the changed ones (fast).
    SyncRecord record(platform_);
    int32_t read = slow ? handheldStore->ReadFirstRecord(record) : handheldStore->ReadFirstModifiedRecord(record);
    while (read == 0) {
        status = ProcessHandheldRecord(record);
        if (status != 0) return status;
        read = handheldStore->ReadNextRecord(record);
    }
    read = slow ? desktopStore->ReadFirstMarkedRecord(record) : desktopStore->ReadFirstModifiedRecord(record);
    while (read == 0) {
        status = ProcessDesktopRecord(record);
        if (status != 0) return status;
        read = desktopStore->ReadNextRecord(record);
    }

    // The archive copies are saved before the purge removes their records
    // from either side: an archive that cannot be written keeps them there.
    status = SaveArchives(marker);
    if (status != 0) return status;
    status = FinishDatabase();
    if (status != 0) return status;
    return FinishStores(marker);
}

int32_t RecordSyncer::StartRun(RunMarker& marker) {
    // A mark left by an earlier run that stopped between its commits makes
    // this one a recovery of it, unless that run saved the desktop file and
    // only its backup is missing.
    RunJournal found;
    const int32_t read = marker.Read(&found);
    if (read != 0) return FailCopy(read);
    recovering = marker.IsSet() && !found.desktopSaved;
    recoveredAdds.clear();
    archivedBefore.clear();
    archivedBeforeLoaded = false;
    journal = RunJournal();
    journal.backupBehind = found.desktopSaved || found.backupBehind;
    cutRun = recovering ? found : RunJournal();
    // What the cut-off run did stays named until a run finishes.
    return MarkRun(marker);
}

int32_t RecordSyncer::MarkRun(RunMarker& marker) {
    const int32_t status = marker.Set(cutRun, journal);
    return status != 0 ? FailCopy(status) : 0;
}

int32_t RecordSyncer::SaveArchives(RunMarker& marker) {
    if (!journal.archiveNames.empty()) {
        const int32_t status = MarkRun(marker);
        if (status != 0) return status;
    }
    const int32_t status = SaveArchiveStores();
    return status != 0 ? FailCopy(status) : 0;
}

int32_t RecordSyncer::FinishStores(RunMarker& marker) {
    // What the run did to the handheld is named before the handheld is
    // finished: should the run stop before the desktop file is saved, the
    // next one tells its removals from records the handheld lost, and its
    // copies from new records.
    int32_t status = 0;
    // Behind a backup that lags, the handheld's flags are all a recovery
    // could go by, as long as this run has not cleared them.
    if (journal.backupBehind) journal.handheldFinishing = true;
    if (!journal.removedIds.empty() || !journal.copies.empty() || !journal.written.empty() || journal.handheldFinishing) {
        status = MarkRun(marker);
        if (status != 0) return status;
    }
    status = handheldStore->FinishSync();
    if (status != 0) return status;
    status = desktopStore->FinishSync();
    if (status != 0) return status;
    // Both sides agree: should the backup fail now, the next run need not
    // recover, but knows the backup lags behind (a mark that cannot say so
    // only makes that run a slow one).
    RunJournal saved;
    saved.desktopSaved = true;
    saved.backupBehind = journal.backupBehind;
    marker.Set(saved);
    status = backupStore->FinishSync();
    if (status != 0) return status;
    // A marker that cannot be removed only makes the next run check again.
    marker.Clear();
    return 0;
}

void RecordSyncer::AbandonRun() {
    if (HandheldStore* store = dynamic_cast<HandheldStore*>(handheldStore)) store->Abandon();
    for (RecordStore*& archive : archiveStores) {
        delete archive;
        archive = nullptr;
    }
}

int32_t RecordSyncer::LoadHandheldCategories() {
    int32_t status = handheldStore->ReadAppInfo();
    return status == kStoreNoCategories || status == kStoreNoCategoryData ? 0 : status;
}

int32_t RecordSyncer::FailCopy(int32_t status) {
    log->ReportError(status);
    return status;
}

int32_t RecordSyncer::CopyHandheldToDesktop() {
    int32_t status = OpenStores();
    if (status != 0) return status;
    RunMarker marker(platform_, settings.localName, settings.userFolder);
    status = StartRun(marker);
    if (status != 0) return status;
    const DatabaseDescription description(remoteInfo);
    char name[kDatabaseNameSize];
    description.CopyName(name);
    desktopStore->SetDatabaseInfo(name, description.Flags(), description.Type(), description.Creator(),
                                  description.Version(), description.Carried(1), description.Carried(2),
                                  description.Carried(3), description.Carried(4));
    status = handheldStore->LoadForSync();
    if (status != 0) return status;
    status = desktopStore->LoadForSync();
    if (status != 0) return status;
    status = CopyAppInfoToDesktop();
    if (status != 0) return status;
    // Archived records go to the archive of their category.
    status = LoadHandheldCategories();
    if (status != 0) return status;

    SyncRecord hh(platform_);
    int32_t read = handheldStore->ReadFirstRecord(hh);
    while (read == 0) {
        if (hh.IsDeleted() && settings.syncType == kCopyToDesktop) journal.removedIds.insert(hh.GetId());
        SyncRecord pc(platform_);
        status = ExecuteActions(CopyToDesktopActions(CopyToDesktopKey(hh)), hh, pc);
        if (status != 0) return FailCopy(status);
        read = handheldStore->ReadNextRecord(hh);
    }

    // A copy to the desktop leaves the handheld without its deleted
    // records, once their archive copies are saved; a backup (5) leaves
    // the handheld as it is.
    if (settings.syncType == kCopyToDesktop) {
        status = SaveArchives(marker);
        if (status != 0) return status;
        status = PurgeHandheld();
        if (status != 0) return status;
    }
    return FinishStores(marker);
}

int32_t RecordSyncer::CopyDesktopToHandheld() {
    for (int32_t& entry : categoryMapping) entry = -1;
    categoryMappingChanged = 0;
    // The desktop file is read before the handheld database is re-created:
    // a missing or unreadable file leaves the handheld as it is.
    int32_t status = OpenDesktopStore();
    if (status != 0) return status;
    status = desktopStore->LoadForSync();
    if (status != 0) return status;
    status = OpenBackupStore();
    if (status != 0) return status;
    RunMarker marker(platform_, settings.localName, settings.userFolder);
    status = StartRun(marker);
    if (status != 0) return status;
    status = JournalDesktopVersions(true, marker);
    if (status != 0) return status;
    status = OpenHandheldStore();
    if (status != 0) return status;
    status = handheldStore->LoadForSync();
    if (status != 0) return status;
    status = CopyAppInfoToHandheld();
    if (status != 0) return status;
    status = LoadHandheldCategories();
    if (status != 0) return status;

    SyncRecord pc(platform_);
    int32_t read = desktopStore->ReadFirstRecord(pc);
    while (read == 0) {
        SyncRecord hh(platform_);
        status = ExecuteActions(CopyToHandheldActions(DesktopKey(pc)), hh, pc);
        if (status != 0) return FailCopy(status);
        read = desktopStore->ReadNextRecord(pc);
    }
    // The archive copies first: the desktop file is saved without the
    // archived records.
    status = SaveArchives(marker);
    if (status != 0) return status;
    return FinishStores(marker);
}

int32_t RecordSyncer::SyncAppInfo() {
    if (!handheldStore->UsesAppInfo() || !desktopStore->UsesAppInfo()) return 0;
    const int32_t handheldRead = handheldStore->ReadAppInfo();
    if (handheldRead == kStoreNoCategories) return 0;
    if (handheldRead != 0 && handheldRead != kStoreNoCategoryData) return handheldRead;
    const int32_t desktopRead = desktopStore->ReadAppInfo();
    if (desktopRead == kStoreNoCategories) return 0;
    if (desktopRead != 0 && desktopRead != kStoreNoCategoryData) return desktopRead;
    // Many databases have no block, and a desktop file made from nothing has
    // none either: they synchronise without categories, and a block on one
    // side only goes whole to the other.
    if (handheldRead != 0 || desktopRead != 0) {
        if (handheldRead == 0) return CopyAppInfoToDesktop();
        if (desktopRead == 0) return CopyAppInfoToHandheld();
        return 0;
    }
    int32_t status = 0;

    if (handheldStore->UsesCategories() == 1 && desktopStore->UsesCategories() == 1) {
        status = SyncCategories();
        if (status != 0) return status;
    }

    // The application's own data: the handheld's wins where both have it.
    const bool onHandheld = handheldStore->HasAppData() == 1;
    const bool onDesktop = desktopStore->HasAppData() == 1;
    if (onHandheld && onDesktop) {
        const int32_t length = handheldStore->AppDataLength();
        if (length != desktopStore->AppDataLength() ||
            std::memcmp(handheldStore->AppData(), desktopStore->AppData(), static_cast<size_t>(length)) != 0) {
            desktopStore->SetAppData(static_cast<uint32_t>(length), handheldStore->AppData());
        }
    } else if (onHandheld) {
        desktopStore->SetAppData(static_cast<uint32_t>(handheldStore->AppDataLength()), handheldStore->AppData());
    } else if (onDesktop) {
        handheldStore->SetAppData(static_cast<uint32_t>(desktopStore->AppDataLength()), desktopStore->AppData());
    }

    status = handheldStore->WriteAppInfo();
    if (status != 0) return status;
    return desktopStore->WriteAppInfo();
}

int32_t RecordSyncer::CopyAppInfoToDesktop() { return CopyAppInfo(handheldStore, desktopStore); }

int32_t RecordSyncer::CopyAppInfoToHandheld() { return CopyAppInfo(desktopStore, handheldStore); }

int32_t RecordSyncer::CopyAppInfo(RecordStore* from, RecordStore* to) {
    if (!from->UsesAppInfo() || !to->UsesAppInfo()) return 0;
    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    // The handheld store releases a block's buffer when its read fails and
    // whenever it writes the block; whatever is left is freed here.
    block.data = new (std::nothrow) uint8_t[kAppInfoTransferSize];
    if (!block.data) return kResultNoMemory;
    block.size = kAppInfoTransferSize;
    int32_t status = from->GetAppInfo(&block);
    // A side without the block makes the other side's go too.
    if (status == kSyncErrNotFound || status == kStoreNoAppInfo) {
        delete[] block.data;
        std::memset(&block, 0, sizeof block);
        status = 0;
    }
    // After the copy both sides agree: a category edit it carried is no
    // longer pending on either, so the flags that mark edits are cleared on
    // both. Left set, they would keep a category that one side deletes
    // later, and its records would come back as copies.
    const bool edited = status == 0 && block.data && block.bytesUsed >= kCategoryBlockSize &&
                        from->UsesCategories() == 1 && (block.data[0] != 0 || block.data[1] != 0);
    std::unique_ptr<uint8_t[]> cleared;
    if (edited) {
        block.data[0] = block.data[1] = 0;
        cleared.reset(new (std::nothrow) uint8_t[block.bytesUsed]);
        if (!cleared) status = kResultNoMemory;
        else std::memcpy(cleared.get(), block.data, block.bytesUsed);
    }
    if (status == 0) status = to->SetAppInfo(&block);
    delete[] block.data;
    if (status == 0 && edited) {
        BlockDescriptor own = {};
        own.size = own.bytesUsed = static_cast<uint16_t>(block.bytesUsed);
        own.data = cleared.release();
        status = from->SetAppInfo(&own);
        delete[] own.data;
    }
    return status;
}

int32_t RecordSyncer::PurgeHandheld() {
    int32_t status = handheldStore->PurgeDeletedRecords();
    if (status != 0) log->ReportPurgeFailed(status, 1);
    return status;
}

int32_t RecordSyncer::FinishDatabase() {
    int32_t status = PurgeHandheld();
    if (status != 0) return status;
    status = desktopStore->PurgeDeletedRecords();
    if (status != 0) {
        log->ReportPurgeFailed(status, 0);
        return status;
    }

    uint32_t handheldCount = 0;
    uint32_t desktopCount = 0;
    status = handheldStore->GetRecordCount(&handheldCount);
    if (status == 0) status = desktopStore->GetRecordCount(&desktopCount);
    if (status != 0) return status;
    if (handheldCount == desktopCount && forceCountCheck == 0) return 0;

    std::unique_ptr<uint32_t[]> handheldIds(new (std::nothrow) uint32_t[handheldCount + 1]);
    std::unique_ptr<uint32_t[]> desktopIds(new (std::nothrow) uint32_t[desktopCount + 1]);
    if (!handheldIds || !desktopIds) return kResultNoMemory;
    std::fill(handheldIds.get(), handheldIds.get() + handheldCount + 1, kNoId);
    std::fill(desktopIds.get(), desktopIds.get() + desktopCount + 1, kNoId);
    // The lists hold at most the counts asked above, whatever room the
    // stores report back.
    uint32_t room = handheldCount + 1;
    status = handheldStore->ListRecordIds(handheldIds.get(), &room);
    if (status != 0) return status;
    handheldCount = std::min(handheldCount, room);
    room = desktopCount + 1;
    status = desktopStore->ListRecordIds(desktopIds.get(), &room);
    if (status != 0) return status;
    desktopCount = std::min(desktopCount, room);

    // Records on one side only go to the other, with their status cleared.
    SyncRecord record(platform_);
    for (uint32_t i = 0; i < handheldCount && status == 0; ++i) {
        if (TakeId(desktopIds.get(), desktopCount, handheldIds[i])) continue;
        status = handheldStore->ReadRecordById(handheldIds[i], record, 1);
        if (status == 0) status = desktopStore->AddCleanRecord(record);
    }
    for (uint32_t i = 0; i < desktopCount && status == 0; ++i) {
        if (desktopIds[i] == kNoId) continue;
        status = desktopStore->ReadRecordById(desktopIds[i], record, 1);
        if (status != 0) break;
        const uint32_t id = record.GetId();
        const int32_t index = static_cast<int32_t>(record.GetIndex());
        status = handheldStore->AddCleanRecord(record);
        if (status == 0 && record.GetId() != id) status = desktopStore->ReplaceRecordAt(index, record);
    }
    return status;
}

int32_t RecordSyncer::TakeId(uint32_t* ids, uint32_t count, uint32_t id) {
    for (uint32_t i = 0; i < count; ++i) {
        if (ids[i] == id) {
            ids[i] = kNoId;
            return 1;
        }
    }
    return 0;
}

int32_t RecordSyncer::EmptyHook() { return 0; }

}  // namespace zov
