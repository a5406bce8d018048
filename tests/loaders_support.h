// Expected bytes of the lists on the handheld, built independently of the
// loaders: big-endian numbers and fixed-width texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_support.h"  // Hex

namespace zov::test {

using Bytes = std::vector<uint8_t>;

struct Category {
    uint32_t number;
    std::string name;
};

// The 576-byte application-information block of the given categories.
Bytes CategoryBlock(const std::vector<Category>& categories);

// A 132-byte FoodRecord; `amounts` are up to nine Fixed4 values.
Bytes FoodRecord(uint32_t item, uint32_t category, uint32_t size, uint32_t unit, const std::vector<uint32_t>& amounts,
                 const std::string& name, const std::string& type);

// A 76-byte ExerciseRecord.
Bytes ExerciseRecord(uint32_t item, uint32_t category, uint32_t intensity, const std::string& name,
                     const std::string& type);

}  // namespace zov::test
