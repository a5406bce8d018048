// RecordSyncer: one HotSync run of the conduit. It holds a private copy of
// the host's settings, the run's ConduitLog, and the link and stores of the
// generic mirror synchronization. Created, Perform called once, destroyed,
// all within one OpenConduit call.
//
// The default Perform is the generic two-way mirror: for each handheld
// database the settings name, it keeps the handheld database and a desktop
// database file equal record by record, keeps a backup copy of the desktop
// file and moves records deleted with the archive request into archive
// files. Subclasses (DietSyncer) replace Perform with their own actions.
//
// The virtual operations are declared in their fixed slot order (the number
// before each). `hh` and `pc` are a handheld and a desktop record; the
// operations may change the records they are given. Results are 0 for
// success or a code of the stores, the Sync Manager or the driver
// (sync/sync_results.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/host_records.h"
#include "platform/platform.h"
#include "platform/sync_types.h"
#include "stores/run_marker.h"

namespace zov {

class CategoryEntry;
class CategoryTable;
class ConduitLog;
class RecordStore;
class SyncRecord;

// Option bit 0: one archive store per category.
constexpr uint32_t kOptionArchivePerCategory = 0x1;

class RecordSyncer {
public:
    // Copies the host's settings block; makes the log named by string 1.
    // The run reaches the handheld, the log and the desktop through its copy
    // of `platform` (the services it points at must outlive the run; the
    // records, stores and log of the run point at the copy). `options` is
    // handed to every store the driver makes.
    RecordSyncer(const Platform& platform, const SyncSettings* hostSettings, uint32_t options);
    /* 0 */ virtual ~RecordSyncer();

    RecordSyncer(const RecordSyncer&) = delete;
    RecordSyncer& operator=(const RecordSyncer&) = delete;

    // The mirror synchronization of every database the settings name, by the
    // run's SyncType: 0 fast, 1 slow, 2 and 5 copies to the desktop, 3, 4 and
    // 7 copies to the handheld, 6 nothing. kSyncTypeOutOfRange for a type
    // above 7, kStoreBadSyncType for a negative one (after the link opened);
    // the first failure of a database ends the run with it.
    /* 1 */ virtual int32_t Perform();
    // The handheld replaces the desktop file (2; 5 keeps the handheld's
    // flags and deleted records). The handheld's deleted records are
    // purged once their archive copies are saved.
    /* 2 */ virtual int32_t CopyHandheldToDesktop();
    // The desktop file replaces the handheld database, which is emptied in
    // place (or made, when it does not exist) only once the desktop file was
    // read.
    /* 3 */ virtual int32_t CopyDesktopToHandheld();
    // Two-way over every record, compared with the desktop and backup copies.
    /* 4 */ virtual int32_t RunSlowSync();
    // Two-way over the records either side marks changed.
    /* 5 */ virtual int32_t RunFastSync();
    // The conflict resolutions of the record rules.
    /* 6 */ virtual int32_t ResolveBothArchived(SyncRecord& hh, SyncRecord& pc);
    /* 7 */ virtual int32_t ResolveModifiedVersusArchived(SyncRecord& hh, SyncRecord& pc);
    /* 8 */ virtual int32_t ResolveArchivedVersusModified(SyncRecord& hh, SyncRecord& pc);
    // Both versions to both sides: the pair's id holds the handheld version,
    // a new id the desktop version; message 3328.
    /* 9 */ virtual int32_t DuplicateRecord(SyncRecord& hh, SyncRecord& pc);
    /* 10 */ virtual int32_t ResolveBothModified(SyncRecord& hh, SyncRecord& pc);
    // Makes the two category tables agree (with options bit 0 set); the
    // desktop table ends as a copy of the handheld's.
    /* 11 */ virtual int32_t SyncCategories();
    // Reconciles the application-information blocks of a fast or slow
    // synchronization: categories, then the application's own data.
    /* 12 */ virtual int32_t SyncAppInfo();
    // Returns 0; nothing calls it.
    /* 13 */ virtual int32_t EmptyHook();
    // Decides and applies the actions for one handheld record and its
    // desktop counterpart.
    /* 14 */ virtual int32_t ProcessHandheldRecord(SyncRecord& hh);
    // Decides and applies the actions for one desktop record the handheld
    // pass did not settle.
    /* 15 */ virtual int32_t ProcessDesktopRecord(SyncRecord& pc);
    // Copies the record into its category's archive store; the record keeps
    // its index and status.
    /* 16 */ virtual int32_t ArchiveRecord(SyncRecord& record);
    /* 17 */ virtual void ReleaseDesktopStore();
    /* 18 */ virtual void ReleaseHandheldStore();
    // Each makes its store anew (releasing the old one) and returns its
    // OpenForSync result; kResultNoMemory when it cannot be allocated.
    /* 19 */ virtual int32_t OpenHandheldStore();
    /* 20 */ virtual int32_t OpenDesktopStore();
    // Opens the handheld, desktop and backup stores. A fast or slow
    // synchronization whose handheld database or desktop file is missing
    // becomes a copy to that side (SetSyncType) and answers kSyncBecameCopy.
    /* 21 */ virtual int32_t OpenStores();
    /* 22 */ virtual void ReleaseBackupStore();
    /* 23 */ virtual int32_t OpenBackupStore();
    // A new, unopened archive store for `archiveName` in the user's folder,
    // or null.
    /* 24 */ virtual RecordStore* CreateArchiveStore(const char* archiveName);
    // Points remoteInfo at the description of database `index`: the host's,
    // or one made from the settings.
    /* 25 */ virtual int32_t SelectDatabase(int32_t index);
    // Opens the conduit's link into linkHandle; on success the log marks the
    // start of the run. Returns the Sync Manager's result.
    /* 26 */ virtual int32_t OpenSyncLink();
    // With a link open: the log records the end of the run (failed or not),
    // then the link is closed and linkHandle cleared; the Sync Manager's
    // result. Without a link: 0, nothing done.
    /* 27 */ virtual int32_t CloseSyncLink(int32_t failed);
    // The category operations of SyncCategories.
    /* 28 */ virtual int32_t MarkWinningCategories();
    /* 29 */ virtual int32_t DropVanishedCategories(CategoryTable* table, CategoryTable* other, int32_t handheld);
    /* 30 */ virtual int32_t AddNewDesktopCategories();
    /* 31 */ virtual int32_t MatchCategories();
    /* 32 */ virtual int32_t SetCategoryMapping(int32_t index, int32_t newIndex);
    /* 33 */ virtual int32_t MapCategory(const CategoryEntry& from, const CategoryEntry& to);
    // Runs the actions of the set's bits from the lowest up; the first
    // failure ends it and is the result.
    /* 34 */ virtual int32_t ExecuteActions(uint32_t actions, SyncRecord& hh, SyncRecord& pc);
    // The six decision tables (sync/sync_rules.h): a key in, an action set
    // out.
    /* 35 */ virtual uint32_t SlowHandheldActions(uint32_t key);
    /* 36 */ virtual uint32_t FastHandheldActions(uint32_t key);
    /* 37 */ virtual uint32_t FastDesktopActions(uint32_t key);
    /* 38 */ virtual uint32_t SlowDesktopActions(uint32_t key);
    /* 39 */ virtual uint32_t CopyToHandheldActions(uint32_t key);
    /* 40 */ virtual uint32_t CopyToDesktopActions(uint32_t key);
    // 1, with the entry set to 0xFFFFFFFF, when `id` is among the first
    // `count` ids; else 0.
    /* 41 */ virtual int32_t TakeId(uint32_t* ids, uint32_t count, uint32_t id);
    // The end of a fast or slow synchronization: both sides purged, then
    // every record present on one side only copied to the other when the
    // counts differ or forceCountCheck is set.
    /* 42 */ virtual int32_t FinishDatabase();
    // The archive store of a category, made and opened on first use; null
    // with *status set when there is none.
    /* 43 */ virtual RecordStore* GetArchiveStore(int32_t category, int32_t* status);
    // Finishes and destroys every archive store; 0.
    /* 44 */ virtual int32_t CloseArchiveStores();
    // The whole application-information block from one store to the other.
    /* 45 */ virtual int32_t CopyAppInfoToDesktop();
    /* 46 */ virtual int32_t CopyAppInfoToHandheld();
    // The first record's Compare with the second: 0 when bytes, category and
    // private flag agree.
    /* 47 */ virtual int32_t RecordsDiffer(const SyncRecord& a, const SyncRecord& b);
    // A new ConduitLog for the platform's module instance, or null.
    /* 48 */ virtual ConduitLog* MakeLog(const char* conduitName);

    int32_t GetSyncType() const { return settings.syncType; }
    void SetSyncType(int32_t type) { settings.syncType = type; }

    const SyncSettings& Settings() const { return settings; }
    ConduitLog* Log() const { return log; }
    uint32_t LinkHandle() const { return linkHandle; }
    const Platform& GetPlatform() const { return platform_; }

protected:
    Platform platform_;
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

private:
    // While a run recovers from one that stopped between its commits: the
    // contents (SyncRecord key of ContentKey) of the handheld records its
    // handheld pass added to the desktop, which may be the desktop's own new
    // records that reached the handheld before the stop.
    bool recovering = false;
    // A fast run recovering as a slow one: categories by the fast rule.
    bool fastCategories = false;
    // Where the run's category reconciliation moved the handheld's records
    // of each category: a record's backup copy is compared as if it had
    // moved too, since the move is not a change of the record's own.
    int32_t handheldMoves[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::multimap<std::string, uint32_t> recoveredAdds;  // contents: handheld id
    // What this run has done to the handheld and the archives, and what the
    // run it recovers from did (read from its mark, and kept there until a
    // run finishes).
    RunJournal journal;
    RunJournal cutRun;
    // The records (id and bytes) the archive files held at the start, read
    // when the run first archives. A record an earlier run archived already
    // (one that failed or was cut off after saving its archives, whose
    // request a later copy then undid) is not archived again, in whichever
    // category.
    std::set<std::string> archivedBefore;
    bool archivedBeforeLoaded = false;

    // The passes and last steps of a fast (slow false) or slow
    // synchronization.
    int32_t RunTwoWaySync(bool slow);
    // Before a run changes anything: notes whether it recovers from an
    // earlier run that stopped between its commits, and sets `marker`; a
    // failure is logged and returned.
    int32_t StartRun(RunMarker& marker);
    // Writes `marker` with the journals of the run and of the one it
    // recovers from.
    int32_t MarkRun(RunMarker& marker);
    // A recovering run: the desktop record of each conflict whose desktop
    // version the cut-off run gave the handheld as a new record moves to
    // that id on the desktop, while the handheld's record is still the copy
    // the run wrote, with the edits and requests made on it since (those
    // the run saw it settled). The handheld's version then comes back to
    // the pair's id, and neither is copied again.
    int32_t TakeCutRunCopies();
    // The archive stores saved (SaveArchiveStores), after `marker` names
    // them; a failure is logged.
    int32_t SaveArchives(RunMarker& marker);
    // FinishSync of the handheld, desktop and backup stores, in this order
    // (the first failure is returned), then `marker` cleared.
    int32_t FinishStores(RunMarker& marker);
    // After a failed run: the handheld database let go unclosed and the
    // archive copies dropped unsaved.
    void AbandonRun();
    // The handheld's category table, which the per-category archives are
    // named from; a store without categories needs none.
    int32_t LoadHandheldCategories();
    // A copy's record pass ended with `status`: logged, and returned with
    // no store finished.
    int32_t FailCopy(int32_t status);
    // Saves and destroys every archive store; the first failure.
    int32_t SaveArchiveStores();
    // The handheld's deleted records purged; a failure is logged.
    int32_t PurgeHandheld();
    // The whole application-information block from `from` to `to`.
    int32_t CopyAppInfo(RecordStore* from, RecordStore* to);
    // The backup holds a record with `record`'s id that does not differ
    // from it.
    bool MatchesBackup(const SyncRecord& record);
    // The handheld has a record with `id`.
    bool HandheldHolds(uint32_t id);
    // While recovering: the cut-off run may have written `hh` to the
    // handheld as it is.
    bool WrittenByCutRun(const SyncRecord& hh) const;
    // Names in `marker` the desktop versions the run may write to the
    // handheld: those with a status, or `everyRecord`.
    int32_t JournalDesktopVersions(bool everyRecord, RunMarker& marker);
    // An earlier run saved both sides but not the backup, and no run since
    // has stopped after clearing the handheld's modified flags: the flags
    // are trusted rather than a comparison with the old backup.
    bool BackupBehind() const;
    // A recovering run's desktop record that the handheld lacks: a deletion
    // or a new record of the cut-off run settled (*settled true, the
    // result), or neither (*settled false).
    int32_t RecoverMissingRecord(SyncRecord& pc, SyncRecord& hh, bool* settled);
    // A new desktop record that the handheld pass of a recovering run has
    // already brought back from the handheld: the handheld's id, taken from
    // recoveredAdds; 0 when there is none.
    uint32_t TakeRecoveredAdd(const SyncRecord& pc);
    // A record bound for the handheld in a category index the handheld no
    // longer names goes to category 0; true when it did.
    bool FileInHandheldCategory(SyncRecord& record);
    // Of two versions that would both be kept: one its side asked to
    // archive that an archive holds already (a stopped run saved it) stays
    // archived, and the other side's version alone is kept (*settled).
    int32_t KeepArchivedVersion(SyncRecord& hh, SyncRecord& pc, bool* settled);
    // *found: `record` is in an archive file of the database already; 0,
    // or the failure to read an archive file that is there.
    int32_t ArchivedBefore(const SyncRecord& record, bool* found);
    // One action of an action set.
    int32_t RunAction(uint32_t action, SyncRecord& hh, SyncRecord& pc);
};

}  // namespace zov
