#include "stores/desktop_store.h"

#include <cstring>
#include <limits>
#include <new>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/host_records.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_file_writer.h"
#include "stores/store_results.h"

namespace zov {

namespace {

// What a save gathers before it writes.
constexpr size_t kSavePiece = 64 * 1024;

bool IsCategoryIndex(int32_t category) { return static_cast<uint32_t>(category) < kCategoryCount; }

bool Given(const char* text) { return text && text[0]; }

// The last character of `text` is a backslash (by characters of the code
// page: the trail byte of a double-byte character is not one).
bool EndsWithBackslash(CodePage& codePage, const std::string& text) {
    if (text.empty()) return false;
    const char* start = text.c_str();
    return *codePage.Prev(start, start + text.size()) == '\\';
}

// The descriptor's 32-byte name as text.
std::string DescriptorName(const BlockDescriptor& block) {
    return std::string(block.name, strnlen(block.name, sizeof block.name));
}

}  // namespace

DesktopStore::DesktopStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                           const char* fileName, const char* folder, int32_t syncType)
    : RecordStore(platform, options, syncType), replacement(nullptr), loaded(0), dirty(0), readOnOpen(1) {
    this->log = log;
    this->dbName[0] = '\0';
    if (dbName) {
        const size_t length = strnlen(dbName, kDesktopNameLength);
        std::memcpy(this->dbName, dbName, length);
        this->dbName[length] = '\0';
    }
    if (Given(folder)) {
        filePath = folder;
        if (!EndsWithBackslash(*platform.codePage, filePath)) filePath += '\\';
        filePath += Given(fileName) ? fileName : kDefaultDesktopFileName;
    } else if (Given(fileName)) {
        filePath = fileName;
    }
}

DesktopStore::~DesktopStore() { CloseFile(0); }

int32_t DesktopStore::Open(int32_t mode) {
    CloseFile(0);
    if (mode >= 0 && mode <= 3 && !filePath.empty())
        fileHandle = platform_->files->Open(filePath.c_str(), static_cast<OpenMode>(mode));
    return fileHandle ? 0 : kStoreCannotOpenFile;
}

int32_t DesktopStore::OpenForSync() { return OpenFileForSync(); }

int32_t DesktopStore::Close(int32_t) { return CloseFile(0); }

int32_t DesktopStore::GetRecordCount(uint32_t* count) {
    if (!count) return kStoreMissingArgument;
    *count = recordCount;
    return 0;
}

int32_t DesktopStore::ReadRecordById(uint32_t id, SyncRecord& out, int32_t logFailure) {
    const int32_t result = RecordStore::ReadRecordById(id, out, logFailure);
    if (result == 0) records.At(static_cast<uint32_t>(FindIndexById(id)))->SetMarked(0);
    return result;
}

int32_t DesktopStore::RemoveCategory(int32_t category, int32_t moveToUnfiled) {
    if (!IsCategoryIndex(category)) return kStoreBadCategory;
    dirty = 1;
    if (moveToUnfiled) return ChangeCategory(category, 0);
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        const SyncRecord* record = records.At(slot);
        if (record && record->GetCategory() == category) RemoveAt(slot);
    }
    return 0;
}

int32_t DesktopStore::ChangeCategory(int32_t from, int32_t to) { return MoveCategory(from, to, true); }

int32_t DesktopStore::FollowCategoryMove(int32_t from, int32_t to) { return MoveCategory(from, to, false); }

int32_t DesktopStore::MoveCategory(int32_t from, int32_t to, bool markModified) {
    if (!IsCategoryIndex(from) || !IsCategoryIndex(to)) return kStoreBadCategory;
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        SyncRecord* record = records.At(slot);
        if (!record || record->GetCategory() != from) continue;
        record->SetCategory(to);
        if (markModified) record->SetModified(1);
    }
    dirty = 1;
    return 0;
}

int32_t DesktopStore::AddRecord(SyncRecord& record) {
    const int32_t result = RecordStore::AddRecord(record);
    dirty = 1;
    return result;
}

int32_t DesktopStore::HeldSlot(const SyncRecord& record) {
    // Ids are not always unique within a run: the handheld may give a new
    // record the id of one the same pass deletes later. The slot the
    // caller's record was read from tells the two apart.
    const uint32_t index = record.GetIndex();
    const SyncRecord* stored = index < records.UsedLength() ? records.At(index) : nullptr;
    if (stored && stored->GetId() == record.GetId()) return static_cast<int32_t>(index);
    return FindIndexById(record.GetId());
}

int32_t DesktopStore::ModifyRecord(SyncRecord& record) {
    const int32_t slot = HeldSlot(record);
    if (slot < 0) return kStoreRecordNotInStore;
    dirty = 1;
    const uint32_t place = static_cast<uint32_t>(slot);
    SyncRecord* stored = records.At(place);
    stored->SetMarked(0);
    const int32_t result = records.Assign(place, record);
    stored->ClearStatusAndMarks();
    // The contents are the caller's; the place stays the slot's, so that a
    // copy read later still names the right slot.
    stored->SetIndex(place);
    return result;
}

int32_t DesktopStore::DeleteRecord(SyncRecord& record) {
    const int32_t slot = record.GetId() != 0 ? HeldSlot(record) : static_cast<int32_t>(record.GetIndex());
    if (slot < 0 || static_cast<uint32_t>(slot) >= records.UsedLength() || !records.At(static_cast<uint32_t>(slot)))
        return kStoreRecordNotInStore;
    dirty = 1;
    RemoveAt(static_cast<uint32_t>(slot));
    return 0;
}

int32_t DesktopStore::ReplaceRecordAt(int32_t index, SyncRecord& record) {
    const uint32_t slot = static_cast<uint32_t>(index);
    if (index < 0 || slot >= records.UsedLength() || !records.At(slot)) return kStoreRecordNotInStore;
    const int32_t result = records.Assign(slot, record);
    SyncRecord* stored = records.At(slot);
    stored->ClearStatusAndMarks();
    stored->SetIndex(slot);
    dirty = 1;
    return result;
}

int32_t DesktopStore::ReadFirstAddedRecord(SyncRecord& out) {
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        const SyncRecord* record = records.At(slot);
        if (record && record->IsAdded()) {
            out = *record;
            return 0;
        }
    }
    return kStoreNoRecord;
}

int32_t DesktopStore::PurgeDeletedRecords() {
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        const SyncRecord* record = records.At(slot);
        if (!record || !record->IsDeleted()) continue;
        RemoveAt(slot);
        dirty = 1;
    }
    return 0;
}

int32_t DesktopStore::LoadForSync() {
    if (loaded) return 0;
    loaded = 1;
    switch (syncType) {
        case kFastSync: case kSlowSync: {
            const int32_t result = LoadFile();
            return result == kStoreFileNotOpen ? kStoreFirstSync : result;
        }
        case kCopyToHandheld: case kInstall: case kProfileInstall:
            return LoadFile();
        default:
            return 0;
    }
}

int32_t DesktopStore::FinishSync() {
    readOnOpen = 0;
    ClearAllStatus();
    switch (syncType) {
        case kFastSync: case kSlowSync: case kCopyToDesktop: case kCopyToHandheld: case kBackup: {
            const int32_t result = SaveFile();
            if (result != 0 && log) log->ReportSaveFailed(result);
            return result;
        }
        default:
            return 0;
    }
}

int32_t DesktopStore::ReadAppInfo() {
    if (!UsesAppInfo()) return 0;
    const int32_t result = LoadForSync();
    return result != 0 ? result : LoadCategories();
}

int32_t DesktopStore::WriteAppInfo() {
    if (UsesAppInfo() && UsesCategories() && categories && categories->IsChanged()) return StoreCategories();
    return 0;
}

int32_t DesktopStore::RemapCategories(const int32_t* newIndexes) {
    if (!newIndexes) return kStoreMissingArgument;
    dirty = 1;
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        SyncRecord* record = records.At(slot);
        // A category read from a file may lie outside the table.
        if (!record || !IsCategoryIndex(record->GetCategory())) continue;
        const int32_t mapped = newIndexes[record->GetCategory()];
        if (mapped == -1) continue;
        record->SetCategory(mapped);
        record->SetModified(1);
    }
    return 0;
}

namespace {

// GetAppInfo and GetSortInfo: a block into a descriptor.
int32_t CopyBlockOut(const DesktopInfoBlock* info, int32_t missing, BlockDescriptor* block) {
    if (!info) return missing;
    if (!block) return kStoreMissingArgument;
    std::memset(block->name, 0, sizeof block->name);
    const std::string name = info->Name();
    std::memcpy(block->name, name.data(), name.size() < sizeof block->name ? name.size() : sizeof block->name - 1);
    const uint32_t length = info->DataLength();
    block->bytesUsed = static_cast<uint16_t>(length);
    if (block->size < length) return kResultBufferTooSmall;
    if (!block->data) return kStoreMissingArgument;
    block->carried = info->CarriedValue();
    std::memcpy(block->data, info->Data(), length);
    return 0;
}

// SetAppInfo and SetSortInfo: a descriptor into a new block, replacing
// `info` (none when the new one cannot be made).
int32_t CopyBlockIn(const BlockDescriptor* block, std::unique_ptr<DesktopInfoBlock>* info) {
    info->reset();
    const uint32_t length = block->bytesUsed;
    const int32_t made = DesktopInfoBlock::Create(length, info);
    if (made != 0) return made;
    (*info)->SetName(DescriptorName(*block).c_str());
    (*info)->SetDataLength(length);
    (*info)->SetCarriedValue(block->carried);
    if (length != 0) std::memcpy((*info)->Data(), block->data, length);
    return 0;
}

}  // namespace

int32_t DesktopStore::GetSortInfo(BlockDescriptor* block) { return CopyBlockOut(sortInfo.get(), kStoreNoSortInfo, block); }

int32_t DesktopStore::SetSortInfo(BlockDescriptor* block) {
    if (!block || (block->bytesUsed != 0 && !block->data)) return kStoreMissingArgument;
    dirty = 1;
    return CopyBlockIn(block, &sortInfo);
}

int32_t DesktopStore::GetAppInfo(BlockDescriptor* block) { return CopyBlockOut(appInfo.get(), kStoreNoAppInfo, block); }

int32_t DesktopStore::SetAppInfo(BlockDescriptor* block) {
    if (!block || (block->bytesUsed != 0 && !block->data)) return kStoreMissingArgument;
    dirty = 1;
    return CopyBlockIn(block, &appInfo);
}

uint32_t DesktopStore::AppDataOffset() { return UsesCategories() ? kCategoryBlockSize : 0; }

int32_t DesktopStore::HasAppData() {
    if (!appInfo) return 0;
    const uint32_t length = appInfo->DataLength();
    return length != 0 && (!UsesCategories() || length > kCategoryBlockSize) ? 1 : 0;
}

int32_t DesktopStore::SetAppData(uint32_t length, const void* bytes) {
    const uint32_t offset = AppDataOffset();
    if (length > kDesktopRecordLimit) return kStoreValueTooLarge;
    const int32_t reserved = ReserveAppInfo(length + offset, 0);
    if (reserved != 0) return reserved;
    const uint32_t capacity = appInfo->Capacity();
    if (capacity > offset) std::memset(appInfo->Data() + offset, 0, capacity - offset);
    if (length == 0) {
        appInfo->SetDataLength(offset);
        dirty = 1;
        return 0;
    }
    if (!bytes) return kStoreMissingArgument;
    if (length > capacity - offset) return kStoreValueTooLarge;
    appInfo->SetDataLength(length + offset);
    std::memcpy(appInfo->Data() + offset, bytes, length);
    dirty = 1;
    return 0;
}

uint8_t* DesktopStore::AppData() { return AppDataLength() == 0 ? nullptr : appInfo->Data() + AppDataOffset(); }

int32_t DesktopStore::AppDataLength() {
    // A block whose data is shorter than the category block holds no
    // application data.
    if (!appInfo || appInfo->DataLength() <= AppDataOffset()) return 0;
    return static_cast<int32_t>(appInfo->DataLength() - AppDataOffset());
}

int32_t DesktopStore::SetDatabaseInfo(const char* name, uint32_t flags, uint32_t type, uint32_t creator,
                                      uint32_t version, uint32_t first, uint32_t second, uint32_t third,
                                      uint32_t fourth) {
    header.reset(new (std::nothrow) DesktopFileHeader());
    if (!header) return kResultNoMemory;
    dirty = 1;
    header->SetDatabaseInfo(name, flags, type, creator, version, first, second, third, fourth);
    return 0;
}

int32_t DesktopStore::LoadCategories() {
    if (!UsesCategories()) return 0;
    delete categories;
    categories = nullptr;
    if (!appInfo || appInfo->DataLength() == 0) return kStoreNoCategoryData;
    categories = new (std::nothrow) CategoryTable(*platform_, appInfo->Data(), appInfo->DataLength());
    return categories ? 0 : kResultNoMemory;
}

int32_t DesktopStore::StoreCategories() {
    if (!UsesCategories() || !categories || !categories->IsChanged()) return 0;
    if (!appInfo) {
        const int32_t made = DesktopInfoBlock::Create(kCategoryBlockSize, &appInfo);
        if (made != 0) return made;
        appInfo->SetName(dbName);
    }
    uint32_t size = appInfo->Capacity();
    const int32_t result = categories->Store(appInfo->Data(), &size);
    if (result == 0 && appInfo->DataLength() == 0) appInfo->SetDataLength(size);
    dirty = 1;
    return result;
}

int32_t DesktopStore::StepAll(SyncRecord& out) { return WalkRecords(Walk::All, out); }
int32_t DesktopStore::StepModified(SyncRecord& out) { return WalkRecords(Walk::WithStatus, out); }
int32_t DesktopStore::StepMarked(SyncRecord& out) { return WalkRecords(Walk::Marked, out); }
int32_t DesktopStore::StepInCategory(SyncRecord& out) { return WalkRecords(Walk::InCategory, out); }
int32_t DesktopStore::StepModifiedInCategory(SyncRecord& out) { return WalkRecords(Walk::ModifiedInCategory, out); }

int32_t DesktopStore::AddRecordFromFile(const uint8_t* recordBuffer) {
    if (!recordBuffer) return kStoreMissingArgument;
    SyncRecord record(*platform_);
    const int32_t decoded = DecodeRecord(recordBuffer, record);
    return decoded != 0 ? decoded : AddLoadedRecord(record);
}

int32_t DesktopStore::AddLoadedRecord(SyncRecord& record) {
    // A record added on the desktop has never been on the handheld, so an
    // id it carries names nothing there: it would only make it stand for a
    // handheld record that happens to have that id. It is new, as one with
    // id 0 is, and takes the id the handheld gives it.
    if (record.IsAdded()) record.SetId(0);
    if (syncType == kSlowSync) record.SetMarked(1);
    // As AddRecord, with the bytes moved rather than copied.
    const int32_t result = AdoptRecord(record);
    dirty = 1;
    return result;
}

int32_t DesktopStore::IsDirty() { return dirty; }

int32_t DesktopStore::SetDirty(int32_t flag) {
    dirty = flag ? 1 : 0;
    return flag;
}

int32_t DesktopStore::ReserveAppInfo(uint32_t capacity, int32_t) {
    if (capacity > kDesktopRecordLimit - kDesktopBlockHeadSize) return kStoreValueTooLarge;
    const uint32_t needed = capacity + kDesktopBlockHeadSize;
    if (appInfo && appInfo->BlockSize() >= needed) return 0;
    std::unique_ptr<DesktopInfoBlock> grown;
    const uint32_t keep = kDesktopBlockHeadSize + (UsesCategories() ? kCategoryBlockSize : 0);
    const int32_t result =
        appInfo ? appInfo->Resized(capacity, keep, &grown) : DesktopInfoBlock::Create(capacity, &grown);
    if (result != 0) return result;
    appInfo = std::move(grown);
    return 0;
}

int32_t DesktopStore::CloseFile(int32_t) {
    // A replacement not committed goes away with its temporary file.
    replacement = nullptr;
    fileHandle.reset();
    return 0;
}

// By SyncType, at the start of the run (readOnOpen 1) and when saving:
//   0, 1   read the file (missing: 4387, the first synchronisation) | replace it
//   2, 5   leave it alone, store changed                             | replace it
//   3      read the file                                             | replace it
//   4, 7   read the file                                             | read the file (nothing is saved)
//   6      nothing                                                   | nothing
// A copy to the desktop does not read the old file, and does not empty it
// either: if the run fails before the save, the user keeps the old file.
int32_t DesktopStore::OpenFileForSync() {
    switch (syncType) {
        case kFastSync: case kSlowSync:
        case kCopyToHandheld:
            if (!readOnOpen) break;
            {
                const int32_t result = Open(0);
                // Only a file that is not there is a first synchronisation;
                // one that exists but cannot be opened is a failure.
                if (syncType != kCopyToHandheld && result == kStoreCannotOpenFile && !FileExists())
                    return kStoreFirstSync;
                return result;
            }
        case kCopyToDesktop: case kBackup:
            if (!readOnOpen) break;
            dirty = 1;
            return 0;
        case kInstall: case kProfileInstall:
            return Open(0);
        case kDoNothing:
            return 0;
        default:
            return kStoreBadSyncType;
    }
    dirty = 1;
    return OpenReplacement();
}

int32_t DesktopStore::OpenReplacement() {
    CloseFile(0);
    if (filePath.empty()) return kStoreCannotOpenFile;
    std::unique_ptr<AtomicFile> file = platform_->files->OpenAtomic(filePath.c_str());
    if (!file) return kStoreCannotOpenFile;
    replacement = file.get();
    fileHandle = std::move(file);
    return 0;
}

int32_t DesktopStore::CommitFile() {
    const bool committed = replacement && replacement->Commit();
    CloseFile(0);
    return committed ? 0 : kStoreWriteFailed;
}

int32_t DesktopStore::WritePart(DesktopFileWriter& part) {
    const std::vector<uint8_t> bytes = part.TakeBytes();
    return WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int32_t DesktopStore::SaveFile() {
    if (!dirty && !(categories && categories->IsChanged())) return 0;
    if (OpenFileForSync() != 0 || !fileHandle) {
        CloseFile(0);
        return kStoreWriteFailed;
    }
    // Without a header the new file stays empty.
    if (header) {
        header->SetRecordCount(recordCount);
        header->SetAppInfoSize(appInfo ? appInfo->BlockSize() : 0);
        header->SetSortInfoSize(sortInfo ? sortInfo->BlockSize() : 0);
        // The header, the blocks and the records (status bits omitted, the
        // private bit kept) go out in pieces of kSavePiece bytes or more: a
        // write per record would cost more than the records. A record too
        // large for the file fails the save rather than be left out.
        DesktopFileWriter part;
        int32_t result = part.WriteHeader(*header, recordCount, appInfo.get(), sortInfo.get());
        if (result == 0 && appInfo) result = part.WriteBlock(*appInfo);
        if (result == 0 && sortInfo) result = part.WriteBlock(*sortInfo);
        for (uint32_t slot = 0; result == 0 && slot < records.UsedLength(); ++slot) {
            const SyncRecord* record = records.At(slot);
            if (record && (result = part.WriteRecord(*record)) == 0 && part.Bytes().size() >= kSavePiece)
                result = WritePart(part);
        }
        if (result == 0) result = WritePart(part);
        if (result != 0) {
            CloseFile(0);
            return result == kResultNoMemory ? kResultNoMemory : kStoreWriteFailed;
        }
    }
    const int32_t committed = CommitFile();
    if (committed == 0) dirty = 0;
    return committed;
}

int32_t DesktopStore::LoadFile() {
    dirty = 0;
    if (filePath.empty()) return kStoreNoFileName;
    if (!fileHandle) return kStoreFileNotOpen;
    int32_t result = NewHeader();
    if (result != 0) {
        CloseFile(0);
        return result;
    }
    uint64_t size = 0;
    if (!fileHandle->Size(&size)) result = kStoreReadFailed;
    else if (size > std::numeric_limits<uint32_t>::max()) result = kResultNoMemory;
    if (result != 0) {
        CloseFile(0);
        return result;
    }
    // The file is read a piece at a time as its records come, so that it
    // is never held whole beside them. What was read before a failure
    // stays in the store. A record that cannot be added (memory) is left
    // out, as the file's count cannot say more.
    DesktopFileContents contents;
    DesktopFileReader reader(static_cast<size_t>(size), [this](uint8_t* into, size_t count, size_t* got) {
        return fileHandle->Read(into, count, got);
    });
    bool first = true;
    result = ReadDesktopFile(*platform_, reader, &contents, [&](SyncRecord& record) {
        if (first) Records().ReserveIds(Records().UsedLength() + static_cast<uint32_t>(contents.header.RecordCount()));
        first = false;
        AddLoadedRecord(record);
        return 0;
    });
    CloseFile(0);
    *header = contents.header;
    appInfo = std::move(contents.appInfo);
    sortInfo = std::move(contents.sortInfo);
    dirty = 0;
    return result;
}

int32_t DesktopStore::ReadCounted(void* buffer, uint32_t* count) {
    if (!count) return kStoreMissingArgument;
    return ReadExact(buffer, *count);
}

int32_t DesktopStore::ReadExact(void* buffer, uint32_t count) {
    if (!fileHandle) return kStoreFileNotOpen;
    if (count == 0) return 0;
    if (!buffer) return kStoreMissingArgument;
    size_t read = 0;
    if (!fileHandle->Read(buffer, count, &read)) return kStoreReadFailed;
    if (read == count) return 0;
    return read == 0 ? kStoreReadAtEnd : kStoreReadShort;
}

int32_t DesktopStore::CopyFile(const char* source, const char* destination, int32_t failIfExists) {
    if (!Given(source) || !Given(destination)) return 0;
    return platform_->files->CopyFile(source, destination, failIfExists != 0) ? 1 : 0;
}

int32_t DesktopStore::NewHeader() {
    header.reset(new (std::nothrow) DesktopFileHeader());
    return header ? 0 : kResultNoMemory;
}

void DesktopStore::Release() {
    Close(0);
    FreeRecords();
    header.reset();
    sortInfo.reset();
    appInfo.reset();
}

int32_t DesktopStore::DecodeRecord(const uint8_t* recordBuffer, SyncRecord& record) {
    return zov::DecodeRecord(recordBuffer, &record);
}

int32_t DesktopStore::EncodeRecord(const SyncRecord& record, uint8_t* recordBuffer, int32_t omitStatus) {
    return zov::EncodeRecord(record, recordBuffer, omitStatus);
}

int32_t DesktopStore::WriteBytes(const void* buffer, uint32_t count) {
    if (!fileHandle) return kStoreWriteFailed;
    if (count == 0) return 0;
    if (!buffer || !fileHandle->Write(buffer, count)) return kStoreWriteFailed;
    return 0;
}

int32_t DesktopStore::ClearAllStatus() {
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        SyncRecord* record = records.At(slot);
        if (!record || !record->HasStatus()) continue;
        record->ClearStatusAndMarks();
        dirty = 1;
    }
    return 0;
}

void DesktopStore::ReplaceExtension(const char* extension) {
    CodePage& codePage = *platform_->codePage;
    const char* start = filePath.c_str();
    const char* lastDot = nullptr;
    const char* lastBackslash = nullptr;
    for (const char* p = start; *p; p = codePage.Next(p)) {
        if (*p == '.') lastDot = p;
        if (*p == '\\') lastBackslash = p;
    }
    if (lastDot && (!lastBackslash || lastBackslash < lastDot))
        filePath.resize(static_cast<size_t>(lastDot - start));
    filePath += extension;
}

bool DesktopStore::FileExists() { return !filePath.empty() && platform_->files->FileExists(filePath.c_str()); }

void DesktopStore::RemoveAt(uint32_t slot) {
    records.Remove(slot);
    --recordCount;
}

}  // namespace zov
