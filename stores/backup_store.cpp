#include "stores/backup_store.h"

#include "platform/host_records.h"
#include "stores/store_results.h"

namespace zov {

BackupStore::BackupStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                         const char* fileName, const char* folder, int32_t syncType)
    : DesktopStore(platform, log, options, dbName, fileName, folder, syncType), desktopPath(filePath) {
    ReplaceExtension(".BAK");
}

int32_t BackupStore::LoadForSync() {
    if (loaded) return 0;
    loaded = 1;
    if (syncType != kSlowSync) return 0;
    const int32_t result = LoadFile();
    return result == kStoreFileNotOpen ? 0 : result;
}

int32_t BackupStore::FinishSync() {
    CloseFile(0);
    return CopyFile(desktopPath.c_str(), filePath.c_str(), 0) ? 0 : kStoreBackupFailed;
}

int32_t BackupStore::OpenFileForSync() {
    if (syncType != kSlowSync || !readOnOpen) return 0;
    const int32_t opened = Open(0);
    if (opened == 0) return LoadForSync();
    // No backup yet leaves the store empty; one that is there but cannot be
    // read must not pass for none, or every handheld record would count as
    // changed against it.
    return opened == kStoreCannotOpenFile && !FileExists() ? 0 : opened;
}

}  // namespace zov
