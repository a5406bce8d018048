#include "loaders/list_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "loaders/csv_reader.h"
#include "platform/byte_copy.h"
#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "platform/no_handheld.h"

namespace zov {

namespace {

constexpr uint8_t kListCard = 0;

const ListFieldMapping kFoodFields[] = {
    {kFoodCategoryOffset, ListFieldKind::kInt, 0},
    {kFoodServingSizeOffset, ListFieldKind::kFixed4, 3},
    {kFoodServingUnitOffset, ListFieldKind::kInt, 4},
    {kFoodAmountsOffset + 0, ListFieldKind::kFixed4, 5},   // calories
    {kFoodAmountsOffset + 4, ListFieldKind::kFixed4, 6},   // total fat
    {kFoodAmountsOffset + 8, ListFieldKind::kFixed4, 7},   // cholesterol
    {kFoodAmountsOffset + 12, ListFieldKind::kFixed4, 8},  // sodium
    {kFoodAmountsOffset + 16, ListFieldKind::kFixed4, 9},  // carbs
    {kFoodAmountsOffset + 20, ListFieldKind::kFixed4, 10}, // fiber
    {kFoodAmountsOffset + 24, ListFieldKind::kFixed4, 11}, // sugar
    {kFoodAmountsOffset + 28, ListFieldKind::kFixed4, 12}, // protein
    {kFoodAmountsOffset + 32, ListFieldKind::kFixed4, 13}, // the ninth amount
    {kFoodNameOffset, ListFieldKind::kText, 1},
    {kFoodTypeOffset, ListFieldKind::kText, 2},
};

const ListFieldMapping kExerciseFields[] = {
    {kExerciseCategoryOffset, ListFieldKind::kInt, 0},
    {kExerciseIntensityOffset, ListFieldKind::kFixed4, 3},
    {kExerciseNameOffset, ListFieldKind::kText, 1},
    {kExerciseTypeOffset, ListFieldKind::kText, 2},
};

static_assert(kFoodAmountsOffset + 4 * kFoodAmountCount + 16 == kFoodNameOffset, "FoodRecord layout");
static_assert(kFoodTypeOffset + 32 == kFoodRecordSize, "FoodRecord layout");
static_assert(kExerciseTypeOffset + 32 == kExerciseRecordSize, "ExerciseRecord layout");

constexpr int kLargestRecord = kFoodRecordSize;

// A number in the handheld's byte order, converted by the Sync Manager.
void StoreDWord(SyncManager& manager, uint8_t* at, uint32_t hostValue) {
    const uint32_t handheldValue = manager.HostToHHDWord(hostValue);
    std::memcpy(at, &handheldValue, sizeof handheldValue);
}

bool FirstFieldIs(const char* line, const char* text) {
    char field[kCsvFieldSize];
    ReadCsvField(0, line, field, kCsvFieldSize - 1);
    return std::strcmp(field, text) == 0;
}

// Reads the marker and the category lines into `block`; returns the count
// (0 when the file has no marker or nothing after it). `line` ends as the
// last line read.
int ReadCategorySection(TextFile* file, char* line, bool numberFromField, SyncManager& manager,
                        uint8_t* block) {
    std::memset(block, 0, kListCategoryBlockSize);
    bool found = false;
    while (!found && ReadCsvLine(file, line)) found = FirstFieldIs(line, "Categories");
    if (!found) return 0;

    char field[kCsvFieldSize];
    for (int k = 0; k < kCategorySlots; ++k) {
        if (!ReadCsvLine(file, line)) return k;
        if (ReadCsvField(0, line, field, kCsvFieldSize - 1) == 0) return k + 1;
        uint8_t* slot = block + k * kCategorySlotSize;
        const uint32_t number = numberFromField ? static_cast<uint32_t>(ParseInt(field)) : static_cast<uint32_t>(k);
        StoreDWord(manager, slot, number);
        char* name = reinterpret_cast<char*>(slot + kCategoryNameOffset);
        if (ReadCsvField(1, line, name, kListTextChars) == 0) return k + 1;
    }
    return kCategorySlots;
}

// Reads on from the category section to the end of the file as the load
// does: true when there are more data lines than a handheld database holds.
bool TooManyItems(TextFile* file, char* line, bool numberFromField, SyncManager& manager) {
    uint8_t scratch[kListCategoryBlockSize];
    if (ReadCategorySection(file, line, numberFromField, manager, scratch) == 0) return false;
    bool header = false;
    while (!header && ReadCsvLine(file, line)) header = FirstFieldIs(line, "Category");
    int32_t items = 0;
    while (items <= kMaxListItems && ReadCsvLine(file, line)) ++items;
    return items > kMaxListItems;
}

}  // namespace

const ListLoaderParams kFoodListLoader = {
    "ZOVFoodDb.csv", "ZOVFoodDb", kFoodListType, false, kFoodRecordSize,
    kFoodFields, static_cast<int>(sizeof kFoodFields / sizeof kFoodFields[0]),
    "ZOVFoodDb.csv: Invalid category format '%s'", "ZOVDiet. %d foods copied to handheld.",
};

const ListLoaderParams kExerciseListLoader = {
    "ZOVExerDb.csv", "ZOVExerDb", kExerciseListType, true, kExerciseRecordSize,
    kExerciseFields, static_cast<int>(sizeof kExerciseFields / sizeof kExerciseFields[0]),
    "ZOVExerDb.csv: Invalid category format '%s'", "ZOVDiet. %d exercises copied to handheld.",
};

void FillListRecord(const ListLoaderParams& params, const CsvFields& fields, uint32_t itemNumber,
                    const StoreListNumber& store, uint8_t* record) {
    FillBytes(record, 0, static_cast<size_t>(params.recordSize));
    store(record, itemNumber);
    char field[kCsvFieldSize];
    for (int i = 0; i < params.fieldCount; ++i) {
        const ListFieldMapping& mapping = params.fields[i];
        uint8_t* at = record + mapping.offset;
        switch (mapping.kind) {
        case ListFieldKind::kText:
            fields.Copy(mapping.field, reinterpret_cast<char*>(at), kListTextChars);
            break;
        case ListFieldKind::kInt:
            fields.Copy(mapping.field, field, kCsvFieldSize - 1);
            store(at, static_cast<uint32_t>(ParseInt(field)));
            break;
        case ListFieldKind::kFixed4:
            fields.Copy(mapping.field, field, kCsvFieldSize - 1);
            store(at, static_cast<uint32_t>(ParseFixed4(field)));
            break;
        }
    }
}

ListLoader::ListLoader(const Platform& platform) : platform_(platform) {}

namespace {

// The list's file: ToHH\ directly after the user's folder, which ends with
// a separator. False when the folder is not terminated.
bool BuildInputPath(const SyncSettings& settings, const ListLoaderParams& params, char* path, size_t size) {
    if (!std::memchr(settings.userFolder, '\0', sizeof settings.userFolder)) return false;
    std::snprintf(path, size, "%s%s\\%s", settings.userFolder, kListFolderName, params.inputFile);
    return true;
}

// The handheld's limit is known before anything is deleted: the file is
// read through once more to count, as the load reads it. True when it
// holds more items than a handheld database (logged: the old list stays).
bool RefuseLongList(FileSystem& files, const char* path, const ListLoaderParams& params, SyncManager& manager,
                    HotSyncLog* log) {
    std::unique_ptr<TextFile> counted = files.OpenText(path, TextMode::kRead);
    if (!counted) return false;
    char countedLine[kCsvLineSize] = "";
    const bool tooMany = TooManyItems(counted.get(), countedLine, params.categoryNumberFromField, manager);
    counted->Close();
    if (tooMany && log)
        log->AddFormattedEntry(kActivityFailure, "%s: more than %d items, more than the handheld holds; its list is kept.",
                               params.inputFile, static_cast<int>(kMaxListItems));
    return tooMany;
}

// How far re-creating the database came.
enum class Recreated {
    kNotCreated,     // logged; nothing to close
    kBlockNotWritten,  // logged and deletion asked; open, no records to write
    kReady,          // open with its categories, into *handle
};

// Deletes the list's database and creates it anew with `categories` as its
// application-information block.
Recreated RecreateDatabase(SyncManager& manager, HotSyncLog* log, const ListLoaderParams& params,
                           uint8_t* categories, uint8_t* handle) {
    manager.DeleteDatabase(params.databaseName, kListCard);

    CreateDescriptor create;
    std::memset(&create, 0, sizeof create);
    create.creator = kListCreator;
    create.flags = kListDatabaseFlags;
    create.card = kListCard;
    std::snprintf(create.name, sizeof create.name, "%s", params.databaseName);
    create.type = params.type;
    create.version = kListDatabaseVersion;
    if (manager.CreateDatabase(&create) != 0) {
        if (log) log->AddFormattedEntry(kActivityFailure, "Cannot create %s.", params.databaseName);
        return Recreated::kNotCreated;
    }
    *handle = create.handle;

    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    block.size = kListCategoryBlockSize;
    block.bytesUsed = kListCategoryBlockSize;
    block.data = categories;
    // A list without its categories would be loaded in silence: a block
    // that cannot be written fails the list as a record would.
    if (manager.WriteAppInfoBlock(*handle, &block) != 0) {
        if (log) log->AddFormattedEntry(kActivityFailure, "ZOVDiet: Cannot wirte db.");
        manager.DeleteDatabase(params.databaseName, kListCard);
        return Recreated::kBlockNotWritten;
    }
    return Recreated::kReady;
}

// From the line after the category section: skips to the header, then adds
// one record per data line to the open database. Returns the records
// written; the first that cannot be written is logged and ends the load
// with the database's deletion asked.
int32_t WriteListRecords(TextFile* file, char* line, SyncManager& manager, HotSyncLog* log,
                         const ListLoaderParams& params, uint8_t handle) {
    bool header = false;
    while (!header && ReadCsvLine(file, line)) header = FirstFieldIs(line, "Category");

    int32_t written = 0;
    uint32_t itemNumber = kFirstItemNumber;
    uint8_t record[kLargestRecord];
    const StoreListNumber store = [&manager](uint8_t* at, uint32_t value) { StoreDWord(manager, at, value); };
    while (ReadCsvLine(file, line)) {
        const CsvFields fields(line);
        FillListRecord(params, fields, itemNumber, store, record);
        char category[kCsvFieldSize];
        fields.Copy(0, category, kCsvFieldSize - 1);

        RecordDescriptor descriptor;
        std::memset(&descriptor, 0, sizeof descriptor);
        descriptor.handle = handle;
        descriptor.recordId = 0;  // a new record; the handheld assigns the id
        descriptor.attributes = kRecModified;
        const uint16_t lowBits = static_cast<uint16_t>(ParseInt(category));
        descriptor.category = static_cast<int16_t>(lowBits);
        descriptor.dataSize = static_cast<uint32_t>(params.recordSize);
        descriptor.bufferCapacity = static_cast<uint16_t>(params.recordSize);
        descriptor.data = record;
        if (manager.WriteRecord(&descriptor) != 0) {
            // "wirte" as the log has always had it: users and stored logs
            // rely on the exact text.
            if (log) log->AddFormattedEntry(kActivityFailure, "ZOVDiet: Cannot wirte db.");
            // Asked while the database is still open; whether that is
            // honoured is the Sync Manager's affair.
            manager.DeleteDatabase(params.databaseName, kListCard);
            break;
        }
        ++written;
        ++itemNumber;
    }
    return written;
}

}  // namespace

int32_t ListLoader::LoadListDatabase(const SyncSettings& settings, const ListLoaderParams& params) {
    // Without a handheld a load does nothing at all: the empty handheld of
    // NoHandheld would make it report a database it cannot create.
    if (!HasHandheld(platform_)) return 0;
    SyncManager& manager = HandheldOf(platform_);
    HotSyncLog* log = platform_.log;

    char path[sizeof settings.userFolder + 64];
    if (!BuildInputPath(settings, params, path, sizeof path)) return 0;
    std::unique_ptr<TextFile> file = platform_.files->OpenText(path, TextMode::kRead);
    if (!file) return 0;

    // The category section decides whether the file is usable at all; until
    // it has been read nothing on the handheld is touched.
    char line[kCsvLineSize] = "";
    uint8_t categories[kListCategoryBlockSize];
    const int count = ReadCategorySection(file.get(), line, params.categoryNumberFromField, manager, categories);
    if (count == 0) {
        if (log) log->AddFormattedEntry(kActivityFailure, params.badCategoryFormat, line);
        file->Close();
        return 0;
    }
    if (RefuseLongList(*platform_.files, path, params, manager, log)) {
        file->Close();
        return 0;
    }

    uint8_t handle = 0;
    const Recreated recreated = RecreateDatabase(manager, log, params, categories, &handle);
    if (recreated == Recreated::kNotCreated) {
        file->Close();
        return 0;
    }
    const int32_t written =
        recreated == Recreated::kReady ? WriteListRecords(file.get(), line, manager, log, params, handle) : 0;

    if (log) log->AddFormattedEntry(kActivitySummary, params.summaryFormat, written);
    file->Close();
    manager.CloseDatabase(handle);
    return 0;
}

int32_t ListLoader::LoadFoodDatabase(const SyncSettings& settings) {
    return LoadListDatabase(settings, kFoodListLoader);
}

int32_t ListLoader::LoadExerciseDatabase(const SyncSettings& settings) {
    return LoadListDatabase(settings, kExerciseListLoader);
}

}  // namespace zov
