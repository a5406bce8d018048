// Result codes of the record and category model (and of the stores that
// pass them on). 0 is success.
#pragma once

#include <cstdint>

namespace zov {

constexpr int32_t kResultBufferTooSmall = 4353;  // the needed size goes back
constexpr int32_t kResultNoMemory = 4354;
constexpr int32_t kResultNoDestination = 4355;
constexpr int32_t kResultNameCut = 4356;    // a category name cut to 15 bytes
constexpr int32_t kResultBadIndex = 4357;   // category index out of range or empty
constexpr int32_t kResultEmptyName = 4359;
constexpr int32_t kResultNotFound = 4360;
constexpr int32_t kResultNoBlock = 4361;    // missing block or output

// Category table results.
constexpr int32_t kCategoryNoRoom = -2000;        // table full, no free index, no id
constexpr int32_t kCategoryBlockTooSmall = -2001;
constexpr int32_t kCategoryIdExists = -2002;
constexpr int32_t kCategoryNoEntry = -2003;

}  // namespace zov
