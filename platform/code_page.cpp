#include "platform/code_page.h"

namespace zov {

unsigned CodePage::TakeChar(const char** p, bool foldCase) {
    const uint8_t first = static_cast<uint8_t>(**p);
    if (first == 0) return 0;
    if (IsLeadByte(first) && (*p)[1] != '\0') {
        const uint8_t trail = static_cast<uint8_t>((*p)[1]);
        *p += 2;
        return (static_cast<unsigned>(first) << 8) | trail;
    }
    *p += 1;
    return foldCase ? UpperChar(first) : first;
}

int CodePage::Compare(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        const unsigned ca = TakeChar(&a, false);
        const unsigned cb = TakeChar(&b, false);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int CodePage::CompareNoCase(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        const unsigned ca = TakeChar(&a, true);
        const unsigned cb = TakeChar(&b, true);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int CodePage::CharLength(const char* p) {
    if (*p == '\0') return 0;
    return IsLeadByte(static_cast<uint8_t>(*p)) && p[1] != '\0' ? 2 : 1;
}

}  // namespace zov
