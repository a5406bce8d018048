// The record reconciliation rules in action: each record a pass visits and
// its counterpart on the other side become a key (sync/sync_rules.h), the
// key an action set, and the set's actions run in bit order.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "platform/files.h"
#include "stores/archive_store.h"
#include "stores/desktop_file_reader.h"
#include "stores/record_store.h"
#include "sync/database_description.h"
#include "sync/archive_names.h"
#include "sync/record_syncer.h"
#include "sync/sync_results.h"
#include "sync/sync_rules.h"

namespace zov {

namespace {

// Handheld record ids are 24 bits wide.
constexpr uint32_t kLargestHandheldId = 0xFFFFFF;

// What two records must share to be the same version: category, private
// flag and bytes; `category` in place of the record's own, where given. The
// key is the bytes followed by these two.
void ContentKeyTail(const SyncRecord& record, int32_t category, char tail[2]) {
    tail[0] = static_cast<char>(category >= 0 ? category : record.GetCategory());
    tail[1] = record.IsPrivate() ? 'p' : '-';
}

std::string ContentKey(const SyncRecord& record, int32_t category = -1) {
    char tail[2];
    ContentKeyTail(record, category, tail);
    std::string key(reinterpret_cast<const char*>(record.DataPointer()), record.DataSize());
    key.append(tail, sizeof tail);
    return key;
}

// A record's id and bytes, which name it in any archive file.
std::string ArchiveKey(const SyncRecord& record) {
    return std::to_string(record.GetId()) + ':' +
           std::string(reinterpret_cast<const char*>(record.DataPointer()), record.DataSize());
}

// A fingerprint of ContentKey (64-bit FNV-1a), for the run's journal: the
// key's bytes hashed where they are, with no key made.
uint64_t ContentFingerprint(const SyncRecord& record, int32_t category = -1) {
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const uint8_t* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    char tail[2];
    ContentKeyTail(record, category, tail);
    add(record.DataPointer(), record.DataSize());
    add(reinterpret_cast<const uint8_t*>(tail), sizeof tail);
    return hash;
}

bool SameBytes(const SyncRecord& a, const SyncRecord& b) {
    return a.DataSize() == b.DataSize() &&
           (a.DataSize() == 0 || std::memcmp(a.DataPointer(), b.DataPointer(), a.DataSize()) == 0);
}

}  // namespace

int32_t RecordSyncer::ProcessHandheldRecord(SyncRecord& hh) {
    // Deleted records go with the purge at the end, whatever the actions.
    if (hh.IsDeleted()) journal.removedIds.insert(hh.GetId());
    SyncRecord pc(platform_);
    const SyncRecord* counterpart = desktopStore->ReadRecordById(hh.GetId(), pc, 0) == 0 ? &pc : nullptr;
    uint32_t actions;
    if (settings.syncType == kSlowSync) {
        int32_t differ = 0;
        if (SlowPassCompares(hh, counterpart)) {
            // A deleted record's category and private flag on the handheld
            // are not its own to keep (a device may clear them): its bytes
            // decide.
            differ = hh.IsDeleted() ? !SameBytes(hh, pc) : RecordsDiffer(hh, pc);
            // A change on the handheld whose modified flag was lost shows as
            // a difference from the desktop's state after the last run; a
            // record the cut-off run wrote there with the desktop's
            // contents has not changed on the handheld, whatever its flag
            // says.
            if (WrittenByCutRun(hh)) {
                if (!hh.IsDeleted() && !hh.IsArchived()) hh.SetModified(0);
            } else if (!hh.IsModified() && !BackupBehind()) {
                SyncRecord backup(platform_);
                const bool found = backupStore->ReadRecordById(hh.GetId(), backup, 1) == 0;
                const int32_t category = backup.GetCategory();
                if (found && category >= 0 && category < kCategoryCount) backup.SetCategory(handheldMoves[category]);
                if (!found || RecordsDiffer(hh, backup) != 0) {
                    hh.SetModified(1);
                    // Against a backup that lags behind, the difference may
                    // be only what that run agreed on: the desktop's archive
                    // request is carried out, and the handheld's version
                    // kept beside it.
                    if (recovering && journal.backupBehind && pc.IsArchived() && !hh.IsDeleted() && differ != 0) {
                        const int32_t status = ArchiveRecord(pc);
                        return status != 0 ? status : RunAction(ActionBit::ReplaceOnDesktop, hh, pc);
                    }
                }
            }
        }
        actions = SlowHandheldActions(SlowHandheldKey(hh, counterpart, differ));
    } else {
        actions = FastHandheldActions(FastHandheldKey(hh, counterpart));
        // The handheld's change ends at the very version the desktop asks to
        // archive (a category the handheld deleted moved the record, and the
        // desktop's followed): it is archived once and goes from both sides,
        // as in the slow pass.
        if (actions == (ActionBit::ReplaceOnDesktop | ActionBit::LogModifyDelete) && counterpart && pc.IsArchived() &&
            RecordsDiffer(hh, pc) == 0)
            actions = ActionBit::ArchiveOnDesktop | ActionBit::DeleteOnHandheld;
    }
    return ExecuteActions(actions, hh, pc);
}

int32_t RecordSyncer::ProcessDesktopRecord(SyncRecord& pc) {
    SyncRecord hh(platform_);
    const int32_t read = handheldStore->ReadRecordById(pc.GetId(), hh, 0);
    if (read == kSyncErrNotFound) {
        if (recovering) {
            bool settled = false;
            const int32_t status = RecoverMissingRecord(pc, hh, &settled);
            if (settled) return status;
        }
        pc.SetAdded(1);
    } else if (read != 0) {
        return read;
    }
    const uint32_t key = DesktopKey(pc);
    const uint32_t actions = settings.syncType == kSlowSync ? SlowDesktopActions(key) : FastDesktopActions(key);
    return ExecuteActions(actions, hh, pc);
}

int32_t RecordSyncer::RecoverMissingRecord(SyncRecord& pc, SyncRecord& hh, bool* settled) {
    *settled = true;
    // An unchanged desktop record, just as both sides last agreed on it,
    // that the cut-off run removed from the handheld was deleted there: it
    // must not come back. Any other record the handheld lacks (a database it
    // lost) is added back.
    if (cutRun.removedIds.count(pc.GetId()) && !pc.HasStatus() && MatchesBackup(pc))
        return ExecuteActions(ActionBit::DeleteOnDesktop, hh, pc);
    // A new desktop record that reached the handheld in the cut-off run,
    // before the desktop file learnt its handheld id, is there once already:
    // the desktop's copy goes, and a deletion or archive request made on it
    // since goes to the record on both sides.
    const uint32_t id = TakeRecoveredAdd(pc);
    if (id == 0) {
        *settled = false;
        return 0;
    }
    if (!pc.IsDeleted() && !pc.IsArchived()) return ExecuteActions(ActionBit::DeleteOnDesktop, hh, pc);
    SyncRecord copy(platform_);
    if (desktopStore->ReadRecordById(id, copy, 0) == 0) {
        const int32_t removed = desktopStore->DeleteRecord(copy);
        if (removed != 0) return removed;
    }
    const int32_t found = handheldStore->ReadRecordById(id, hh, 0);
    if (found != 0) return found;
    const uint32_t request = pc.IsArchived() ? ActionBit::ArchiveOnDesktop : ActionBit::DeleteOnDesktop;
    return ExecuteActions(request | ActionBit::DeleteOnHandheld, hh, pc);
}

int32_t RecordSyncer::TakeCutRunCopies() {
    for (const auto& [pairId, copy] : cutRun.copies) {
        SyncRecord pc(platform_);
        SyncRecord held(platform_);
        // Only while the desktop still holds the pair's record under the
        // pair's id and nothing yet under the new one, and the handheld both.
        if (desktopStore->ReadRecordById(pairId, pc, 0) != 0 || desktopStore->ReadRecordById(copy.handheldId, held, 0) == 0)
            continue;
        // The handheld's record must still be the copy the run wrote there,
        // not one that took its id since.
        if (!HandheldHolds(pairId) || handheldStore->ReadRecordById(copy.handheldId, held, 0) != 0 ||
            !WrittenByCutRun(held))
            continue;
        int32_t status = desktopStore->DeleteRecord(pc);
        if (status != 0) return status;
        // What the desktop asked for before the stopped run was settled by
        // it; an edit made since is a change of the copy.
        uint32_t since = pc.GetStatus() & ~copy.status;
        if (RecordsDiffer(pc, held) != 0) since |= StatusModified;
        pc.SetId(copy.handheldId);
        pc.SetStatus(since);
        status = desktopStore->AddRecord(pc);
        if (status != 0) return status;
    }
    return 0;
}

uint32_t RecordSyncer::TakeRecoveredAdd(const SyncRecord& pc) {
    if (recoveredAdds.empty()) return 0;
    SyncRecord backup(platform_);
    if (pc.GetId() != 0 && backupStore->ReadRecordById(pc.GetId(), backup, 0) == 0) return 0;
    auto found = recoveredAdds.find(ContentKey(pc));
    // A deletion or archive request made since goes to the record whatever
    // its category and private flag became on the desktop meanwhile.
    if (found == recoveredAdds.end() && (pc.IsDeleted() || pc.IsArchived())) {
        const std::string bytes(reinterpret_cast<const char*>(pc.DataPointer()), pc.DataSize());
        found = std::find_if(recoveredAdds.begin(), recoveredAdds.end(), [&](const auto& entry) {
            return entry.first.size() == bytes.size() + 2 && entry.first.compare(0, bytes.size(), bytes) == 0;
        });
    }
    if (found == recoveredAdds.end()) return 0;
    const uint32_t id = found->second;
    recoveredAdds.erase(found);
    return id;
}

int32_t RecordSyncer::JournalDesktopVersions(bool everyRecord, RunMarker& marker) {
    // A run cut off in its record pass has written some of these to the
    // handheld already, before it could name them.
    const size_t before = journal.written.size();
    SyncRecord record(platform_);
    for (int32_t read = desktopStore->ReadFirstRecord(record); read == 0; read = desktopStore->ReadNextRecord(record)) {
        if (everyRecord || record.HasStatus()) journal.written.insert(ContentFingerprint(record));
    }
    return journal.written.size() != before ? MarkRun(marker) : 0;
}

bool RecordSyncer::BackupBehind() const {
    return journal.backupBehind && !(recovering && cutRun.handheldFinishing);
}

bool RecordSyncer::WrittenByCutRun(const SyncRecord& hh) const {
    if (cutRun.written.empty()) return false;
    if (cutRun.written.count(ContentFingerprint(hh)) != 0) return true;
    // This run's category reconciliation may have moved the record since
    // the cut-off run wrote it.
    const int32_t category = hh.GetCategory();
    for (int32_t from = 0; from < kCategoryCount; ++from) {
        if (from != category && handheldMoves[from] == category && cutRun.written.count(ContentFingerprint(hh, from)))
            return true;
    }
    return false;
}

bool RecordSyncer::HandheldHolds(uint32_t id) {
    SyncRecord held(platform_);
    return handheldStore->ReadRecordById(id, held, 0) == 0;
}

bool RecordSyncer::FileInHandheldCategory(SyncRecord& record) {
    // An archive request keeps the category the desktop deleted meanwhile;
    // a copy of it that stays live goes to Unfiled with the category's
    // other records.
    CategoryTable* table = handheldStore->GetCategories();
    const int32_t category = record.GetCategory();
    if (!table || category <= 0 || category >= kCategoryCount || table->EntryAt(category)) return false;
    record.SetCategory(0);
    return true;
}

bool RecordSyncer::MatchesBackup(const SyncRecord& record) {
    SyncRecord backup(platform_);
    return backupStore->ReadRecordById(record.GetId(), backup, 0) == 0 && RecordsDiffer(record, backup) == 0;
}

int32_t RecordSyncer::ExecuteActions(uint32_t actions, SyncRecord& hh, SyncRecord& pc) {
    int32_t status = 0;
    for (uint32_t bit = 1; bit != 0 && status == 0; bit <<= 1) {
        if (actions & bit) status = RunAction(bit, hh, pc);
    }
    return status;
}

int32_t RecordSyncer::RunAction(uint32_t action, SyncRecord& hh, SyncRecord& pc) {
    int32_t status = 0;
    switch (action) {
        case ActionBit::DeleteOnDesktop:
            return desktopStore->DeleteRecord(pc);
        case ActionBit::ArchiveOnDesktop:
            status = ArchiveRecord(pc);
            return status != 0 ? status : desktopStore->DeleteRecord(pc);
        case ActionBit::ArchiveOnHandheld:
            status = ArchiveRecord(hh);
            if (status != 0) return status;
            [[fallthrough]];
        case ActionBit::DeleteOnHandheld:
            journal.removedIds.insert(hh.GetId());
            // A record the handheld already flags deleted or archived is
            // left to the purge at the end, after its archive copy.
            if (hh.IsArchived() || hh.IsDeleted()) return 0;
            return handheldStore->DeleteRecord(hh);
        case ActionBit::AddToHandheld: {
            const uint32_t id = pc.GetId();
            const int32_t index = static_cast<int32_t>(pc.GetIndex());
            // An id wider than the handheld's 24 bits cannot be kept there,
            // and one the handheld gave another record meanwhile (an earlier
            // add of the run among them) would overwrite that record: the
            // record is added as new and the desktop copy takes the id the
            // handheld gives it.
            if (id > kLargestHandheldId || (id != 0 && HandheldHolds(id))) pc.SetId(0);
            const bool refiled = FileInHandheldCategory(pc);
            status = handheldStore->AddCleanRecord(pc);
            if (status != 0) {
                log->ReportAddFailed(status, &pc, 1);
                return status;
            }
            journal.written.insert(ContentFingerprint(pc));
            // The handheld gave it a new id (or category): the desktop copy
            // takes it.
            return pc.GetId() != id || refiled ? desktopStore->ReplaceRecordAt(index, pc) : 0;
        }
        case ActionBit::AddToDesktop:
            if (recovering) recoveredAdds.emplace(ContentKey(hh), hh.GetId());
            status = desktopStore->AddCleanRecord(hh);
            if (status != 0) log->ReportAddFailed(status, &hh, 0);
            return status;
        case ActionBit::ReplaceOnDesktop:
            return desktopStore->ReplaceRecordAt(static_cast<int32_t>(pc.GetIndex()), hh);
        case ActionBit::ReplaceOnHandheld:
            status = handheldStore->ReplaceRecordAt(static_cast<int32_t>(hh.GetIndex()), pc);
            if (status == 0) journal.written.insert(ContentFingerprint(pc));
            return status;
        case ActionBit::ResolveBothModified:
            return ResolveBothModified(hh, pc);
        case ActionBit::ResolveArchivedVersusModified:
            return ResolveArchivedVersusModified(hh, pc);
        case ActionBit::ResolveModifiedVersusArchived:
            return ResolveModifiedVersusArchived(hh, pc);
        case ActionBit::ResolveBothArchived:
            return ResolveBothArchived(hh, pc);
        case ActionBit::DuplicateRecord:
            return DuplicateRecord(hh, pc);
        case ActionBit::RemoveFromHandheld:
            // The handheld may no longer have it. Any other failure leaves
            // the record there while the desktop forgets it, and the next run
            // would bring it back: it ends the run.
            journal.removedIds.insert(pc.GetId());
            status = handheldStore->DeleteRecord(pc);
            return status == kSyncErrNotFound ? 0 : status;
        case ActionBit::LogModifyDelete:
            log->ReportModifyDelete(&hh);
            return 0;
        default:
            return 0;  // a bit without an action
    }
}

int32_t RecordSyncer::ArchivedBefore(const SyncRecord& record, bool* found) {
    if (!archivedBeforeLoaded) {
        // Every archive file of the database in the folder: those of today's
        // categories, and those of categories gone since, which a stopped
        // run may have saved.
        std::vector<std::string> files;
        if (!platform_.files->ListFolder(settings.userFolder, &files)) return kStoreReadFailed;
        std::set<std::string> names(cutRun.archiveNames.begin(), cutRun.archiveNames.end());
        for (const std::string& file : files) {
            if (file.size() > 4 && SameFileName(file.substr(file.size() - 4), ".ARC")) names.insert(file);
        }
        // The files are only read: a store of their own, never saved,
        // beside the run's archive stores.
        char dbName[kDatabaseNameSize];
        DatabaseDescription(remoteInfo).CopyName(dbName);
        // One that is there but cannot be read now may hold the record: the
        // run stops rather than archive it twice. A damaged one holds no
        // copy that can be found again, and another database's none of ours.
        for (const std::string& name : names) {
            ArchiveStore archive(platform_, nullptr, options, dbName, name.c_str(), settings.userFolder);
            if (!platform_.files->FileExists(archive.FilePath().c_str())) continue;
            const int32_t status = archive.OpenForSync();
            if (status != 0 && IsDesktopLoadResult(status)) continue;
            if (status != 0) return status;
            if (archive.Header() && archive.Header()->DbName() != dbName) continue;
            SyncRecord held(platform_);
            for (int32_t read = archive.ReadFirstRecord(held); read == 0; read = archive.ReadNextRecord(held))
                archivedBefore.insert(ArchiveKey(held));
        }
        archivedBeforeLoaded = true;
    }
    *found = archivedBefore.count(ArchiveKey(record)) != 0;
    return 0;
}

int32_t RecordSyncer::ArchiveRecord(SyncRecord& record) {
    bool archived = false;
    int32_t status = ArchivedBefore(record, &archived);
    if (status != 0 || archived) return status;
    RecordStore* archive = GetArchiveStore(record.GetCategory(), &status);
    if (status != 0) return status;
    if (!archive) return kResultNoMemory;
    // The add clears the record's status and gives it the archive's index;
    // the actions after this one still need both.
    const uint32_t index = record.GetIndex();
    const uint32_t recordStatus = record.GetStatus();
    status = archive->AddCleanRecord(record);
    record.SetIndex(index);
    record.SetStatus(recordStatus);
    return status;
}

int32_t RecordSyncer::KeepArchivedVersion(SyncRecord& hh, SyncRecord& pc, bool* settled) {
    *settled = false;
    for (const bool desktop : {true, false}) {
        const SyncRecord& request = desktop ? pc : hh;
        if (!request.IsArchived()) continue;
        const int32_t status = ArchivedBefore(request, settled);
        if (status != 0) return status;
        if (*settled) return RunAction(desktop ? ActionBit::ReplaceOnDesktop : ActionBit::ReplaceOnHandheld, hh, pc);
    }
    return 0;
}

int32_t RecordSyncer::DuplicateRecord(SyncRecord& hh, SyncRecord& pc) {
    bool settled = false;
    int32_t status = KeepArchivedVersion(hh, pc, &settled);
    if (status != 0 || settled) return status;
    // The pair's id keeps the handheld version on the desktop...
    hh.SetIndex(pc.GetIndex());
    hh.ClearStatusAndMarks();
    status = desktopStore->ReplaceRecordAt(static_cast<int32_t>(hh.GetIndex()), hh);
    if (status != 0) return status;
    // ...and the desktop version becomes a new record on both sides.
    const uint32_t pairId = pc.GetId();
    const uint32_t desktopStatus = pc.GetStatus();
    pc.SetId(0);
    FileInHandheldCategory(pc);
    status = handheldStore->AddCleanRecord(pc);
    if (status != 0) {
        log->ReportAddFailed(status, &pc, 1);
        return status;
    }
    if (pairId != 0) journal.copies[pairId] = RunJournal::Copy{pc.GetId(), desktopStatus};
    journal.written.insert(ContentFingerprint(pc));
    status = desktopStore->AddCleanRecord(pc);
    if (status != 0) {
        log->ReportAddFailed(status, &pc, 0);
        return status;
    }
    log->ReportDoubleModify(&hh);
    return 0;
}

int32_t RecordSyncer::ResolveBothModified(SyncRecord& hh, SyncRecord& pc) {
    return RecordsDiffer(hh, pc) != 0 ? DuplicateRecord(hh, pc) : 0;
}

int32_t RecordSyncer::ResolveModifiedVersusArchived(SyncRecord& hh, SyncRecord& pc) {
    if (RecordsDiffer(hh, pc) != 0) return DuplicateRecord(hh, pc);
    // The handheld holds the very version the desktop asked to archive: it
    // is archived once and goes from both sides.
    return ExecuteActions(ActionBit::ArchiveOnDesktop | ActionBit::DeleteOnHandheld, hh, pc);
}

int32_t RecordSyncer::ResolveArchivedVersusModified(SyncRecord& hh, SyncRecord& pc) {
    if (RecordsDiffer(hh, pc) == 0) {
        int32_t status = ArchiveRecord(pc);
        return status != 0 ? status : desktopStore->DeleteRecord(hh);
    }
    bool settled = false;
    const int32_t status = KeepArchivedVersion(hh, pc, &settled);
    if (status != 0 || settled) return status;
    // The handheld version comes back without its archive and delete flags
    // before both versions are kept.
    hh.ClearStatusAndMarks();
    handheldStore->ReplaceRecordAt(static_cast<int32_t>(hh.GetIndex()), hh);
    return DuplicateRecord(hh, pc);
}

int32_t RecordSyncer::ResolveBothArchived(SyncRecord& hh, SyncRecord& pc) {
    int32_t status = ArchiveRecord(pc);
    if (status != 0) return status;
    // Versions that differ in their category or private flag alone are one
    // version to the user, archived once (a deleted record's category on the
    // handheld is not its own to keep).
    if (SameBytes(hh, pc)) return desktopStore->DeleteRecord(hh);
    // Different versions are both archived.
    status = ArchiveRecord(hh);
    return status != 0 ? status : desktopStore->DeleteRecord(pc);
}

uint32_t RecordSyncer::SlowHandheldActions(uint32_t key) { return LookUpActions(SlowHandheldTable, key); }
uint32_t RecordSyncer::FastHandheldActions(uint32_t key) { return LookUpActions(FastHandheldTable, key); }
uint32_t RecordSyncer::FastDesktopActions(uint32_t key) { return LookUpActions(FastDesktopTable, key); }
uint32_t RecordSyncer::SlowDesktopActions(uint32_t key) { return LookUpActions(SlowDesktopTable, key); }
uint32_t RecordSyncer::CopyToHandheldActions(uint32_t key) { return LookUpActions(CopyToHandheldTable, key); }
uint32_t RecordSyncer::CopyToDesktopActions(uint32_t key) { return LookUpActions(CopyToDesktopTable, key); }

int32_t RecordSyncer::RecordsDiffer(const SyncRecord& a, const SyncRecord& b) { return a.Compare(b); }

}  // namespace zov
