#include <cstring>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "model/categories.h"
#include "model/result_codes.h"
#include "tests/double_byte_code_page.h"

namespace zov {
namespace fuzz {

namespace {

// Stores `table` into an exactly block-sized buffer.
std::string StoreBlock(CategoryTable& table, std::vector<uint8_t>* block) {
    block->assign(kCategoryBlockSize, 0xAA);
    uint32_t size = kCategoryBlockSize;
    const int32_t result = table.Store(block->data(), &size);
    if (result != 0) return "Store gave " + std::to_string(result);
    if (size != kCategoryBlockSize) return "Store gave a size of " + std::to_string(size);
    return "";
}

std::string CheckBlock(const Platform& platform, const uint8_t* data, size_t size) {
    const uint32_t blockSize = static_cast<uint32_t>(size);
    CategoryTable table(platform);
    const int32_t loaded = table.Load(data, blockSize);
    if (size < kCategoryBlockSize) {
        if (loaded != kCategoryBlockTooSmall || table.Count() != 0) return "a short block was not refused";
        return "";
    }
    if (table.Count() < 0 || table.Count() > kCategoryCount) return "count " + std::to_string(table.Count());
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        const CategoryEntry* entry = table.EntryAt(i);
        if (!entry) continue;
        if (entry->GetIndex() != i) return "entry at " + std::to_string(i) + " has another index";
        const char* name = entry->NamePointer();
        if (!name || std::strlen(name) > 15) return "entry at " + std::to_string(i) + " has a bad name";
    }

    // Loading again into the same table replaces what it held.
    CategoryTable reused(platform);
    reused.Load(data, blockSize);
    reused.Load(data, blockSize);
    if (!reused.Equals(table) || reused.Count() != table.Count()) return "a second Load did not replace the first";

    std::vector<uint8_t> stored;
    std::string failure = StoreBlock(table, &stored);
    if (!failure.empty()) return failure;
    if (stored[0] != 0 || stored[1] != 0 || stored[275] != 0) return "edited bits or byte 275 not zero";
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        if (stored[2 + 16 * i + 15] != 0) return "stored name " + std::to_string(i) + " fills its 16 bytes";
        if (table.EntryAt(i) && stored[258 + i] > stored[274])
            return "an id in use is above the last handed-out id";
    }

    // The stored block holds what the table held: reloading it gives an
    // equal table, and storing that gives the same bytes.
    CategoryTable reloaded(platform);
    const int32_t again = reloaded.Load(stored.data(), kCategoryBlockSize);
    if (again != 0) return "reloading the stored block gave " + std::to_string(again);
    if (!reloaded.Equals(table) || reloaded.Count() != table.Count()) return "the stored block reloads differently";
    std::vector<uint8_t> restored;
    failure = StoreBlock(reloaded, &restored);
    if (!failure.empty()) return "reloaded: " + failure;
    if (restored != stored) return "the stored block does not round-trip";
    return "";
}

}  // namespace

std::string CategoryBlockInput(const uint8_t* data, size_t size) {
    const Platform platform = DefaultPlatform();
    std::string failure = CheckBlock(platform, data, size);
    if (!failure.empty()) return "single-byte code page: " + failure;
    test::DoubleByteCodePage doubleByte;
    failure = CheckBlock(doubleByte.platform, data, size);
    if (!failure.empty()) return "double-byte code page: " + failure;
    return "";
}

}  // namespace fuzz
}  // namespace zov
