// The lists to the handheld: each loader rebuilds one handheld database
// (the food list ZOVFoodDb, the exercise list ZOVExerDb) from a
// comma-separated file in the ToHH\ sub-folder of the user's folder.
//
// Input file, in this order:
//   1. any lines before the marker (skipped);
//   2. the marker: a line whose field 0 is exactly "Categories";
//   3. up to 16 category lines: field 0 non-empty (for exercises the
//      category number), field 1 the name (31 characters count);
//   4. unless 16 were read, one line that ends the list: the first whose
//      field 0 or field 1 is empty (consumed);
//   5. lines up to and including the header, whose field 0 is "Category";
//   6. one item per line to the end of the file, blank lines included.
//
// The category section is read before anything on the handheld changes: a
// file without a usable one is reported and leaves the handheld's database
// as it was. Otherwise the database is deleted, re-created (card 0, creator
// ZOV4, flags 8, version 1), given the category block as its
// application-information block and filled with one record per data line.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host_records.h"
#include "platform/platform.h"

namespace zov {

// The sub-folder of the user's folder that holds the lists' files.
constexpr const char kListFolderName[] = "ToHH";

// Four-character codes as numbers, first character most significant.
constexpr uint32_t kListCreator = 0x5A4F5634;   // 'ZOV4'
constexpr uint32_t kFoodListType = 0x664F4F64;  // 'fOOd'
constexpr uint32_t kExerciseListType = 0x45584552;  // 'EXER'
constexpr uint32_t kListDatabaseFlags = 8;
constexpr uint16_t kListDatabaseVersion = 1;

// Category block: 16 slots of 36 bytes; in each a big-endian number at 0
// and a zero-terminated name of up to 31 characters at 4.
constexpr int kCategorySlots = 16;
constexpr int kCategorySlotSize = 36;
constexpr int kCategoryNameOffset = 4;
constexpr int kListCategoryBlockSize = kCategorySlots * kCategorySlotSize;  // 576

// Every record starts with its item number: 1000000 for the first record a
// loader writes, one more for each further one.
constexpr uint32_t kFirstItemNumber = 1000000;
// A handheld database holds at most this many records (its record count is
// 16 bits): a longer list is refused before the old one is deleted.
constexpr int32_t kMaxListItems = 65535;
constexpr int kListTextChars = 31;  // text fields: 32 bytes, zero-terminated

// FoodRecord, 132 bytes, numbers big-endian.
constexpr int kFoodRecordSize = 132;
constexpr int kFoodCategoryOffset = 4;      // ParseInt(field 0)
constexpr int kFoodServingSizeOffset = 8;   // ParseFixed4(field 3)
constexpr int kFoodServingUnitOffset = 12;  // ParseInt(field 4)
constexpr int kFoodAmountsOffset = 16;      // nine ParseFixed4(fields 5..13)
constexpr int kFoodAmountCount = 9;
constexpr int kFoodNameOffset = 68;         // field 1
constexpr int kFoodTypeOffset = 100;        // field 2

// ExerciseRecord, 76 bytes, numbers big-endian.
constexpr int kExerciseRecordSize = 76;
constexpr int kExerciseCategoryOffset = 4;   // ParseInt(field 0)
constexpr int kExerciseIntensityOffset = 8;  // ParseFixed4(field 3), METs
constexpr int kExerciseNameOffset = 12;      // field 1
constexpr int kExerciseTypeOffset = 44;      // field 2

// How one field of a data line becomes part of a record.
enum class ListFieldKind { kInt, kFixed4, kText };
struct ListFieldMapping {
    int offset;
    ListFieldKind kind;
    int field;
};

// Everything in which the two loaders differ.
struct ListLoaderParams {
    const char* inputFile;         // inside ToHH\ of the user's folder
    const char* databaseName;
    uint32_t type;
    bool categoryNumberFromField;  // exercises: ParseInt(field 0); foods: the position
    int recordSize;
    const ListFieldMapping* fields;
    int fieldCount;
    const char* badCategoryFormat;  // one %s: the last line read
    const char* summaryFormat;      // one %d: the records written
};

extern const ListLoaderParams kFoodListLoader;
extern const ListLoaderParams kExerciseListLoader;

class CsvFields;

// Stores a number at `at` in the handheld's byte order.
using StoreListNumber = std::function<void(uint8_t* at, uint32_t value)>;

// The record a load makes of one data line: `record` (params.recordSize
// bytes) cleared and filled from `fields` as the record table says, with
// `itemNumber` first.
void FillListRecord(const ListLoaderParams& params, const CsvFields& fields, uint32_t itemNumber,
                    const StoreListNumber& store, uint8_t* record);

// The "Copy data to handheld." action: the loaders over the platform's
// Sync Manager, files and HotSync log. The loader keeps a copy of
// `platform`; the services must outlive it.
class ListLoader {
public:
    explicit ListLoader(const Platform& platform);

    // Each rebuilds its handheld database from its file in ToHH\ of the
    // settings' userFolder. Always 0: outcomes reach the user only through
    // the HotSync log; without a handheld nothing is done.
    int32_t LoadFoodDatabase(const SyncSettings& settings);
    int32_t LoadExerciseDatabase(const SyncSettings& settings);
    // Runs one loader with the settings' userFolder.
    int32_t LoadListDatabase(const SyncSettings& settings, const ListLoaderParams& params);

private:
    Platform platform_;
};

}  // namespace zov
