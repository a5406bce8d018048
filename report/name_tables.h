// The names the report shows for the diary's indexes: meals, serving units
// and activity levels. An index is taken straight from a record or the
// profile block; one beyond its table shows as an empty field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

constexpr size_t kMealNameCount = 6;
constexpr size_t kServingUnitNameCount = 13;
constexpr size_t kActivityLevelNameCount = 5;

extern const char* const MealNames[kMealNameCount];
extern const char* const ServingUnitNames[kServingUnitNameCount];
extern const char* const ActivityLevelNames[kActivityLevelNameCount];

// The table's text for `index`, or "" beyond its end.
const char* MealName(uint32_t index);
const char* ServingUnitName(uint32_t index);
const char* ActivityLevelName(uint32_t index);

}  // namespace zov
