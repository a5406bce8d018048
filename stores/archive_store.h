// ArchiveStore: the archive file (extension ".ARC") in the desktop database
// format that collects the records the synchronizer archives, one for the
// whole database or one per category. An archive grows from run to run: it
// is read whole when the store is opened and written back, old and new
// records together, when it is finished, through the same atomic
// replacement as the desktop file.
#pragma once

#include "stores/desktop_store.h"

namespace zov {

class ArchiveStore : public DesktopStore {
public:
    // The archive name takes the place of the desktop store's file name (an
    // empty one gives "GenericDB.DAT"); the extension of the path is then
    // replaced by ".ARC". Its SyncType is always 0.
    ArchiveStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                 const char* archiveName, const char* folder);
    ArchiveStore(const Platform&&, ConduitLog*, uint32_t, const char*, const char*, const char*) = delete;

    // Archiving is idempotent: when the archive already holds a record with
    // the record's id (not 0) whose contents compare equal (bytes,
    // category, private flag), nothing is added and the result is 0; the
    // record's status and marks are cleared and it gets that record's slot,
    // as an add would give it. Different versions with one id are all kept.
    /* 20 */ int32_t AddCleanRecord(SyncRecord& record) override;
    // Once per store: LoadFile.
    /* 30 */ int32_t LoadForSync() override;
    // SaveFile (a failure is returned, not logged), then CloseFile; 0.
    /* 31 */ int32_t FinishSync() override;
    // At the start: reads an existing archive; a missing one leaves the store
    // empty (0), one that exists but cannot be opened gives
    // kStoreCannotOpenFile. When saving: opens the replacement.
    /* 75 */ int32_t OpenFileForSync() override;
};

}  // namespace zov
