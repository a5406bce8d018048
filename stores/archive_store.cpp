#include "stores/archive_store.h"

#include "stores/store_results.h"

namespace zov {

ArchiveStore::ArchiveStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                           const char* archiveName, const char* folder)
    : DesktopStore(platform, log, options, dbName, archiveName, folder, 0) {
    ReplaceExtension(".ARC");
}

int32_t ArchiveStore::LoadForSync() {
    if (loaded) return 0;
    loaded = 1;
    return LoadFile();
}

int32_t ArchiveStore::FinishSync() {
    readOnOpen = 0;
    const int32_t result = SaveFile();
    if (result != 0) return result;
    CloseFile(0);
    return 0;
}

int32_t ArchiveStore::OpenFileForSync() {
    if (!readOnOpen) return OpenReplacement();
    const int32_t opened = Open(0);
    if (opened == 0) return LoadForSync();
    // A first archiving starts an empty archive. An archive that is there
    // but cannot be read must not be replaced by the new records alone.
    if (opened == kStoreCannotOpenFile && !FileExists()) return 0;
    return opened;
}

}  // namespace zov
