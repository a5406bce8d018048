// A double-byte code page for tests: bytes 0x81 to 0x9F lead a two-byte
// character (as in code page 932); ASCII letters have case. `platform` is
// the build's defaults with this code page.
#pragma once

#include "platform/code_page.h"
#include "platform/platform.h"

namespace zov::test {

class DoubleByteCodePage : public CodePage {
public:
    DoubleByteCodePage() : platform(DefaultPlatform()) { platform.codePage = this; }
    DoubleByteCodePage(const DoubleByteCodePage&) = delete;
    DoubleByteCodePage& operator=(const DoubleByteCodePage&) = delete;

    bool IsLeadByte(uint8_t byte) override { return byte >= 0x81 && byte <= 0x9F; }
    const char* Next(const char* p) override { return p + CharLength(p); }
    const char* Prev(const char* start, const char* p) override {
        const char* previous = start;
        for (const char* q = start; q < p; q = Next(q)) previous = q;
        return previous;
    }
    void ToUpper(char* text) override {
        for (char* p = text; *p; p = const_cast<char*>(Next(p)))
            if (CharLength(p) == 1) *p = static_cast<char>(UpperChar(static_cast<uint8_t>(*p)));
    }
    void ToLower(char* text) override {
        for (char* p = text; *p; p = const_cast<char*>(Next(p)))
            if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 0x20);
    }
    uint8_t UpperChar(uint8_t byte) override {
        return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 0x20) : byte;
    }

    Platform platform;
};

}  // namespace zov::test
