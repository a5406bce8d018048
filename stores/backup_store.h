// BackupStore: the backup file (extension ".BAK") beside the desktop
// database file. In a slow synchronisation it is read at the start, so that
// the synchronizer can compare a handheld record with the desktop as it was
// after the previous run; at the end of every run it is replaced by a copy
// of the desktop file. The copy replaces the backup only once it is
// complete; the store never writes the file itself.
#pragma once

#include <string>

#include "stores/desktop_store.h"

namespace zov {

class BackupStore : public DesktopStore {
public:
    // The desktop store's six values; the desktop file's path is kept and
    // the extension of the path replaced by ".BAK".
    BackupStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                const char* fileName, const char* folder, int32_t syncType);
    BackupStore(const Platform&&, ConduitLog*, uint32_t, const char*, const char*, const char*, int32_t) = delete;

    // Once per store: in a slow synchronisation LoadFile (a closed file,
    // kStoreFileNotOpen, gives 0); otherwise nothing.
    /* 30 */ int32_t LoadForSync() override;
    // Closes the file, then copies the desktop file over the backup: 0, or
    // kStoreBackupFailed when the copy fails (the backup then stays as it was).
    /* 31 */ int32_t FinishSync() override;
    // Only at the start of a slow synchronisation: reads the backup; a
    // missing one leaves the store empty (0), one that cannot be opened
    // gives kStoreCannotOpenFile.
    /* 75 */ int32_t OpenFileForSync() override;

    const std::string& DesktopPath() const { return desktopPath; }

protected:
    std::string desktopPath;
};

}  // namespace zov
