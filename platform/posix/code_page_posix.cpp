// The code page on POSIX: the single-byte forms, with the letters of the
// Windows ANSI code page 1252 that the desktop files and the string table
// are written in, so that case rules agree with the windows build on a
// western system.
#include "platform/code_page.h"

namespace zov {
namespace {

uint8_t Upper1252(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
    }
}

uint8_t Lower1252(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

class SingleByteCodePage : public CodePage {
public:
    bool IsLeadByte(uint8_t) override { return false; }

    const char* Next(const char* p) override { return *p ? p + 1 : p; }

    const char* Prev(const char* start, const char* p) override { return p > start ? p - 1 : start; }

    void ToUpper(char* text) override {
        for (; *text; ++text) *text = static_cast<char>(Upper1252(static_cast<uint8_t>(*text)));
    }

    void ToLower(char* text) override {
        for (; *text; ++text) *text = static_cast<char>(Lower1252(static_cast<uint8_t>(*text)));
    }

    uint8_t UpperChar(uint8_t byte) override { return Upper1252(byte); }
};

}  // namespace

CodePage* DefaultCodePage() {
    static SingleByteCodePage codePage;
    return &codePage;
}

}  // namespace zov
