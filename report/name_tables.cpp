#include "report/name_tables.h"

namespace zov {

// "Launch" is the handheld application's own spelling: the report shows it
// as it always has, and users and stored reports rely on the exact text.
const char* const MealNames[kMealNameCount] = {
    "Breakfast", "Morning snack", "Launch", "Afternoon snack", "Dinner", "Evening snack",
};

const char* const ServingUnitNames[kServingUnitNameCount] = {
    "gm", "mg", "oz", "ml", "tsp", "tbsp", "fl oz", "cup", "pt", "qt", "ea.", "piece", "serving",
};

const char* const ActivityLevelNames[kActivityLevelNameCount] = {
    "Sedentary", "Light active", "Mod. active", "Very active", "Extra active",
};

namespace {
template <size_t N>
const char* Lookup(const char* const (&table)[N], uint32_t index) {
    return index < N ? table[index] : "";
}
}  // namespace

const char* MealName(uint32_t index) { return Lookup(MealNames, index); }
const char* ServingUnitName(uint32_t index) { return Lookup(ServingUnitNames, index); }
const char* ActivityLevelName(uint32_t index) { return Lookup(ActivityLevelNames, index); }

}  // namespace zov
