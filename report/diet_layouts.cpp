#include "report/diet_layouts.h"

#include <cstring>

#include "platform/sync_manager.h"

namespace zov {

uint32_t ReadDiaryDWord(SyncManager& manager, const uint8_t* area, size_t offset) {
    uint32_t stored;
    std::memcpy(&stored, area + offset, sizeof stored);
    return manager.HHToHostDWord(stored);
}

uint16_t ReadDiaryWord(SyncManager& manager, const uint8_t* area, size_t offset) {
    return manager.HHToHostWord(ReadDiaryRawWord(area, offset));
}

uint16_t ReadDiaryRawWord(const uint8_t* area, size_t offset) {
    uint16_t stored;
    std::memcpy(&stored, area + offset, sizeof stored);
    return stored;
}

void CopyDiaryText(const uint8_t* area, size_t offset, size_t width, char* out) {
    size_t length = 0;
    while (length < width && area[offset + length] != 0) ++length;
    std::memcpy(out, area + offset, length);
    out[length] = '\0';
}

void CopyQuotedDiaryText(const uint8_t* area, size_t offset, size_t width, char* out) {
    size_t written = 0;
    for (size_t i = 0; i < width && area[offset + i] != 0; ++i) {
        const char c = static_cast<char>(area[offset + i]);
        if (c == '"') out[written++] = '"';
        out[written++] = c;
    }
    out[written] = '\0';
}

}  // namespace zov
