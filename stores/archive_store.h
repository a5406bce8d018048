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

    // Once per store: LoadFile.
    /* 30 */ int32_t LoadForSync() override;
    // SaveFile (a failure is returned, not logged), then CloseFile; 0.
    /* 31 */ int32_t FinishSync() override;
    // At the start: reads an existing archive; a missing one leaves the
    // store empty (0), one that exists but cannot be opened gives 4373.
    // When saving: opens the replacement.
    /* 75 */ int32_t OpenFileForSync() override;
};

}  // namespace zov
