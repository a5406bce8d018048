#include "stores/archive_store.h"

#include "model/sync_record.h"
#include "stores/store_results.h"

namespace zov {

ArchiveStore::ArchiveStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                           const char* archiveName, const char* folder)
    : DesktopStore(platform, log, options, dbName, archiveName, folder, 0) {
    ReplaceExtension(".ARC");
}

int32_t ArchiveStore::AddCleanRecord(SyncRecord& record) {
    // A run that failed after saving its archive copies leaves the records
    // on the handheld (or in the desktop file), and the next run archives
    // them again. A desktop record that never reached the handheld has id 0
    // on both tries, and counts as the same when its contents are.
    const uint32_t id = record.GetId();
    for (int32_t slot = records.FindFirstById(id); slot >= 0;
         slot = records.FindNextById(id, static_cast<uint32_t>(slot))) {
        if (records.At(static_cast<uint32_t>(slot))->Compare(record) != 0) continue;
        record.ClearStatusAndMarks();
        record.SetIndex(static_cast<uint32_t>(slot));
        return 0;
    }
    return DesktopStore::AddCleanRecord(record);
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
