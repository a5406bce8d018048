#include <cstring>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "platform/byte_order.h"
#include "loaders/list_loader.h"
#include "tests/test_support.h"

namespace zov {
namespace fuzz {

namespace {

bool TextEndsInField(const std::vector<uint8_t>& bytes, size_t offset) {
    return std::memchr(bytes.data() + offset, '\0', kListTextChars + 1) != nullptr;
}

// The list database the loader left: absent (no usable category section
// and nothing there before), or the category block and one record of the
// loader's size per data line, item numbers counting up from 1000000 and
// every text terminated inside its field.
std::string CheckList(test::MemoryHandheldTest& env, const ListLoaderParams& params,
                      const std::vector<int>& textOffsets) {
    handheld::PdbFile file;
    bool notFound = false;
    std::string error;
    if (!handheld::ReadDatabaseFile(env.memory, env.kHandheldFolder, params.databaseName, &file, &error, &notFound))
        return notFound ? "" : "the database does not read back: " + error;
    const std::string name = std::string(params.databaseName) + ": ";
    if (file.type != params.type || file.creator != kListCreator) return name + "wrong type or creator";
    if (file.appInfo.size() != static_cast<size_t>(kListCategoryBlockSize)) return name + "category block of another size";
    for (int k = 0; k < kCategorySlots; ++k)
        if (!TextEndsInField(file.appInfo, static_cast<size_t>(k * kCategorySlotSize + kCategoryNameOffset)))
            return name + "category name " + std::to_string(k) + " not terminated in its slot";
    uint32_t item = kFirstItemNumber;
    for (const handheld::PdbRecord& record : file.records) {
        if (record.data.size() != static_cast<size_t>(params.recordSize)) return name + "record of another size";
        if (LoadBigEndian32(record.data.data()) != item++) return name + "item numbers out of sequence";
        for (int offset : textOffsets)
            if (!TextEndsInField(record.data, static_cast<size_t>(offset))) return name + "text not terminated";
    }
    return "";
}

// The input as the list file of one loader, through it against the
// simulated handheld.
std::string ListInput(const ListLoaderParams& params, std::vector<int> textOffsets, const uint8_t* data, size_t size) {
    // In memory: the handheld and the desktop folder of one input.
    test::MemoryHandheldTest env;
    env.Put(std::string("desktop/ToHH/") + params.inputFile, std::string(reinterpret_cast<const char*>(data), size));

    ListLoader loader(env.platform);
    if (loader.LoadListDatabase(env.Settings(kCopyToHandheld), params) != 0) return "the loader did not return 0";
    if (env.handheld.OpenDatabaseCount() != 0) return "a database was left open";
    if (!env.handheld.EndSession().empty()) return "the handheld could not write the list back";
    return CheckList(env, params, textOffsets);
}

}  // namespace

std::string FoodListInput(const uint8_t* data, size_t size) {
    return ListInput(kFoodListLoader, {kFoodNameOffset, kFoodTypeOffset}, data, size);
}

std::string ExerciseListInput(const uint8_t* data, size_t size) {
    return ListInput(kExerciseListLoader, {kExerciseNameOffset, kExerciseTypeOffset}, data, size);
}

}  // namespace fuzz
}  // namespace zov
