// DesktopStore: the record store over a desktop database file (format in
// stores/desktop_file_layout.h), the desktop side of the mirror
// synchronisation. The whole file is read into memory once per run
// (LoadFile), every change is made to the in-memory records, categories and
// blocks, and the whole file is written back at the end of the run when
// something changed (SaveFile).
//
// A save never leaves a torn or emptied file: SaveFile writes the whole file
// to a temporary file beside it and replaces the database file with it only
// once every byte was written (the platform's atomic replace). On any failure
// the old file stays as it was and the result is kStoreWriteFailed. For the
// same reason a copy to the desktop (SyncType 2 or 5) neither reads nor
// empties the existing file when the run starts: it only marks the store
// changed, so that the save at its end replaces the file.
//
// The run's SyncType decides whether the file is read, replaced or left
// alone (OpenFileForSync, LoadForSync, FinishSync). ArchiveStore and
// BackupStore derive from it for the archive and backup files.
//
// Files are reached through the platform's file layer, opened unshared, in
// the host's path form (folder and file name joined by a backslash). The
// store holds a file open only from OpenForSync to the end of LoadFile and
// inside SaveFile.
//
// Operations carry their slot numbers; the base's contract (record_store.h)
// holds where nothing else is said. Records read by id, modified or
// replaced lose their mark; in a slow synchronisation every loaded record
// starts marked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sync_types.h"
#include "stores/desktop_file_layout.h"
#include "stores/record_store.h"

namespace zov {

class AtomicFile;
class BinaryFile;
class DesktopFileWriter;

// The file name a desktop store uses when the host names none.
constexpr char kDefaultDesktopFileName[] = "GenericDB.DAT";

class DesktopStore : public RecordStore {
public:
    // `log` is borrowed and may be null. The path is the folder, a
    // backslash unless the folder ends with one, and the file name
    // ("GenericDB.DAT" when it is missing or empty); without a folder the
    // file name alone; without both empty (the store then cannot load:
    // kStoreNoFileName). The database name keeps at most 31 characters.
    DesktopStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* dbName,
                 const char* fileName, const char* folder, int32_t syncType);
    DesktopStore(const Platform&&, ConduitLog*, uint32_t, const char*, const char*, const char*, int32_t) = delete;
    // Closes the file (a save not yet complete leaves the old file); nothing
    // is saved.
    ~DesktopStore() override;

    // Closes, then opens the file unshared: 0 reading, 1 writing (both need an
    // existing file), 2 reading and writing (created empty when missing), 3
    // reading and writing, emptied. kStoreCannotOpenFile when no file is open
    // afterwards (other modes open nothing).
    /* 2 */ int32_t Open(int32_t mode) override;
    // OpenFileForSync.
    /* 3 */ int32_t OpenForSync() override;
    // CloseFile; 0.
    /* 4 */ int32_t Close(int32_t keepFlags) override;
    /* 7 */ int32_t GetRecordCount(uint32_t* count) override;
    // The base lookup; the stored record loses its mark (the copy keeps it).
    /* 10 */ int32_t ReadRecordById(uint32_t id, SyncRecord& out, int32_t logFailure) override;
    // kStoreBadCategory for a category of 16 or above. Moves the category's
    // records to 0 (as ChangeCategory) or deletes them; the store is changed.
    /* 18 */ int32_t RemoveCategory(int32_t category, int32_t moveToUnfiled) override;
    // kStoreBadCategory when either is 16 or above; each record of `from` gets
    // `to` and is marked modified.
    /* 19 */ int32_t ChangeCategory(int32_t from, int32_t to) override;
    // The base add; the store is changed whatever the result.
    /* 21 */ int32_t AddRecord(SyncRecord& record) override;
    // The stored record the record stands for (HeldSlot) takes the record's
    // contents and keeps its slot, status and marks cleared;
    // kStoreRecordNotInStore when there is none.
    /* 23 */ int32_t ModifyRecord(SyncRecord& record) override;
    // Deletes the stored record the record stands for (HeldSlot), or, for
    // id 0, the one at the record's index; kStoreRecordNotInStore when there is none.
    /* 24 */ int32_t DeleteRecord(SyncRecord& record) override;
    // The record in slot `index` takes the record's contents and keeps its
    // slot, status and marks cleared; kStoreRecordNotInStore for -1, a slot at
    // or beyond usedLength or an empty one.
    /* 25 */ int32_t ReplaceRecordAt(int32_t index, SyncRecord& record) override;
    // The first record (by slot) marked added; kStoreNoRecord when none. The
    // iteration is not touched.
    /* 27 */ int32_t ReadFirstAddedRecord(SyncRecord& out) override;
    /* 28 */ int32_t PurgeDeletedRecords() override;
    // Once per store: 0 and 1 LoadFile (a closed file, kStoreFileNotOpen,
    // gives kStoreFirstSync); 3, 4 and 7 LoadFile; others nothing.
    /* 30 */ int32_t LoadForSync() override;
    // Clears every record's status and marks; then for 0, 1, 2, 3 and 5
    // SaveFile, whose failure is logged and returned. 4, 6, 7 and others
    // save nothing.
    /* 31 */ int32_t FinishSync() override;
    // With an application-information block: LoadForSync, LoadCategories.
    /* 32 */ int32_t ReadAppInfo() override;
    // StoreCategories of a changed table, when the store uses categories.
    /* 33 */ int32_t WriteAppInfo() override;
    // `newIndexes` holds 16 category indexes: each record of category i gets
    // newIndexes[i] (unless -1) and is marked modified. kStoreMissingArgument
    // for a missing table.
    /* 34 */ int32_t RemapCategories(const int32_t* newIndexes) override;
    // kStoreNoSortInfo without a sort-information block; else as GetAppInfo.
    /* 35 */ int32_t GetSortInfo(BlockDescriptor* block) override;
    /* 36 */ int32_t SetSortInfo(BlockDescriptor* block) override;
    // kStoreNoAppInfo without a block. The descriptor gets the name, the data
    // length, the carried value and the data; kResultBufferTooSmall (length
    // set) when its capacity is smaller, kStoreMissingArgument without a
    // buffer.
    /* 37 */ int32_t GetAppInfo(BlockDescriptor* block) override;
    // Replaces the block with the descriptor's bytesUsed bytes, name and
    // carried value; the descriptor's buffer stays the caller's. The store
    // is changed.
    /* 38 */ int32_t SetAppInfo(BlockDescriptor* block) override;
    /* 39 */ int32_t HasAppData() override;
    // Replaces the application's part of the block (after the category block
    // when the store uses categories); kStoreMissingArgument for missing
    // bytes. Marks the store changed, so that the data is saved.
    /* 40 */ int32_t SetAppData(uint32_t length, const void* bytes) override;
    /* 42 */ uint8_t* AppData() override;
    /* 43 */ int32_t AppDataLength() override;
    // Replaces the header with a database description; the store is changed.
    /* 44 */ int32_t SetDatabaseInfo(const char* name, uint32_t flags, uint32_t type, uint32_t creator,
                                     uint32_t version, uint32_t first, uint32_t second, uint32_t third,
                                     uint32_t fourth) override;
    // 0 without categories; kStoreNoCategoryData when the block holds no data.
    /* 51 */ int32_t LoadCategories() override;
    // Writes a changed table into the block's first 276 bytes, making a
    // 332-byte block when there is none; the store is changed.
    /* 52 */ int32_t StoreCategories() override;
    /* 53 */ int32_t StepAll(SyncRecord& out) override;
    /* 54 */ int32_t StepModified(SyncRecord& out) override;
    /* 56 */ int32_t StepMarked(SyncRecord& out) override;
    /* 57 */ int32_t StepInCategory(SyncRecord& out) override;
    /* 58 */ int32_t StepModifiedInCategory(SyncRecord& out) override;

    // One record as read from the file (a 65520-byte record buffer) into
    // the store, marked in a slow synchronisation.
    /* 70 */ virtual int32_t AddRecordFromFile(const uint8_t* recordBuffer);
    /* 71 */ virtual int32_t IsDirty();
    /* 72 */ virtual int32_t SetDirty(int32_t flag);
    // Room for `capacity` bytes of application-information data, keeping
    // the head and (with categories) the category block.
    /* 73 */ virtual int32_t ReserveAppInfo(uint32_t capacity, int32_t unused);
    /* 74 */ virtual int32_t CloseFile(int32_t unused);
    // By SyncType and whether the run is starting or saving; see the .cpp.
    /* 75 */ virtual int32_t OpenFileForSync();
    // When the store changed: the whole file, atomically. 0, or
    // kStoreWriteFailed with the old file as it was.
    /* 76 */ virtual int32_t SaveFile();
    // The whole open file into the empty store, then closes it; a record
    // marked added is loaded as new, with id 0 (it has never been on the
    // handheld, so its id names nothing there). kStoreNoFileName
    // without a path, kStoreFileNotOpen when no file is open, the reading codes of
    // stores/desktop_file_reader.h; what was read before a failure stays.
    /* 77 */ virtual int32_t LoadFile();
    // One read of the open file: 0, kStoreReadAtEnd when nothing was left,
    // kStoreReadShort when only some bytes were, kStoreReadFailed when the
    // read failed, kStoreFileNotOpen without a file.
    /* 78 */ virtual int32_t ReadCounted(void* buffer, uint32_t* count);
    /* 79 */ virtual int32_t ReadExact(void* buffer, uint32_t count);
    // A whole-file copy through the file layer, which replaces the
    // destination only with a complete copy; nonzero on success.
    /* 80 */ virtual int32_t CopyFile(const char* source, const char* destination, int32_t failIfExists);
    /* 81 */ virtual int32_t NewHeader();
    // Close, FreeRecords, and the header and both blocks dropped.
    /* 82 */ virtual void Release();
    /* 83 */ virtual int32_t DecodeRecord(const uint8_t* recordBuffer, SyncRecord& record);
    /* 84 */ virtual int32_t EncodeRecord(const SyncRecord& record, uint8_t* recordBuffer, int32_t omitStatus);
    // (Slots 85 to 106, the value operations, are DesktopFileReader's and
    // DesktopFileWriter's.)
    // One write to the open file; kStoreWriteFailed when it fails or no file is open.
    /* 107 */ virtual int32_t WriteBytes(const void* buffer, uint32_t count);
    // Every record with a status loses it and its marks; the store is then
    // changed.
    /* 108 */ virtual int32_t ClearAllStatus();

    // As ChangeCategory, without marking the records modified: for a move
    // the handheld has made already (a category it deleted), which the
    // desktop only follows and which must not count as a change of the
    // user's against the handheld's own changes.
    int32_t FollowCategoryMove(int32_t from, int32_t to);

    const std::string& FilePath() const { return filePath; }
    const DesktopFileHeader* Header() const { return header.get(); }
    const DesktopInfoBlock* AppInfoBlock() const { return appInfo.get(); }
    const DesktopInfoBlock* SortInfoBlock() const { return sortInfo.get(); }

protected:
    // Opens a replacement of the file for a save (AtomicFile): what is written
    // replaces the file only at CommitFile. kStoreCannotOpenFile when it
    // cannot be opened.
    int32_t OpenReplacement();
    // Replaces the file with the replacement being written and closes it:
    // 0, or kStoreWriteFailed with the file as it was.
    int32_t CommitFile();
    // Replaces the extension of filePath (the part from its last "." after
    // its last backslash) by `extension`, or appends it when there is none.
    void ReplaceExtension(const char* extension);
    // True when the file exists.
    bool FileExists();

    std::unique_ptr<BinaryFile> fileHandle;  // null while closed
    AtomicFile* replacement;                 // fileHandle, while a save writes it
    std::string filePath;
    std::unique_ptr<DesktopInfoBlock> sortInfo;
    std::unique_ptr<DesktopInfoBlock> appInfo;
    std::unique_ptr<DesktopFileHeader> header;
    char dbName[kDesktopNameLength + 1];
    int32_t loaded;
    int32_t dirty;
    int32_t readOnOpen;  // 1 until FinishSync: opening reads; afterwards it saves

private:
    // The slot of the stored record that `record` stands for: its index
    // when that slot holds a record with its id, else the first slot with
    // its id; -1 when there is none.
    int32_t HeldSlot(const SyncRecord& record);
    // ChangeCategory and FollowCategoryMove.
    int32_t MoveCategory(int32_t from, int32_t to, bool markModified);
    // A record read from the file into the store (marked in a slow
    // synchronisation); its bytes move into the store, leaving `record`
    // without data.
    int32_t AddLoadedRecord(SyncRecord& record);
    // Removes the record in `slot` as a delete does.
    void RemoveAt(uint32_t slot);
    // Where the application's part starts in the block's data.
    uint32_t AppDataOffset();
    // One part of the file (the writer's bytes so far) through WriteBytes.
    int32_t WritePart(DesktopFileWriter& part);
};

}  // namespace zov
