#include "tests/loaders_support.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"

namespace zov::test {

namespace {

void AppendBe(Bytes* bytes, uint32_t value) {
    uint8_t stored[4];
    StoreBigEndian32(stored, value);
    bytes->insert(bytes->end(), stored, stored + sizeof stored);
}

void AppendText(Bytes* bytes, const std::string& text, size_t width) {
    Bytes field(width, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    bytes->insert(bytes->end(), field.begin(), field.end());
}

}  // namespace

Bytes CategoryBlock(const std::vector<Category>& categories) {
    Bytes block;
    for (const Category& category : categories) {
        AppendBe(&block, category.number);
        AppendText(&block, category.name, 32);
    }
    block.resize(576, 0);
    return block;
}

Bytes FoodRecord(uint32_t item, uint32_t category, uint32_t size, uint32_t unit, const std::vector<uint32_t>& amounts,
                 const std::string& name, const std::string& type) {
    Bytes record;
    for (uint32_t value : {item, category, size, unit}) AppendBe(&record, value);
    for (uint32_t value : amounts) AppendBe(&record, value);
    record.resize(68, 0);
    AppendText(&record, name, 32);
    AppendText(&record, type, 32);
    return record;
}

Bytes ExerciseRecord(uint32_t item, uint32_t category, uint32_t intensity, const std::string& name,
                     const std::string& type) {
    Bytes record;
    for (uint32_t value : {item, category, intensity}) AppendBe(&record, value);
    AppendText(&record, name, 32);
    AppendText(&record, type, 32);
    return record;
}

}  // namespace zov::test
