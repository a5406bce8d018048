// The code page on Windows: the system's ANSI code page through the user
// interface's character functions, double-byte code pages included.
#include <windows.h>

#include <cstring>

#include "platform/code_page.h"

namespace zov {
namespace {

class AnsiCodePage : public CodePage {
public:
    bool IsLeadByte(uint8_t byte) override { return IsDBCSLeadByte(byte) != 0; }

    const char* Next(const char* p) override { return CharNextA(p); }

    const char* Prev(const char* start, const char* p) override {
        return p > start ? CharPrevA(start, p) : start;
    }

    void ToUpper(char* text) override {
        CharUpperBuffA(text, static_cast<DWORD>(std::strlen(text)));
    }

    void ToLower(char* text) override {
        CharLowerBuffA(text, static_cast<DWORD>(std::strlen(text)));
    }

    // CharUpperA takes a single character in the low word of its argument
    // and returns the converted character the same way.
    uint8_t UpperChar(uint8_t byte) override {
        if (byte == 0) return 0;
        const UINT_PTR result = reinterpret_cast<UINT_PTR>(
            CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(byte))));
        return static_cast<uint8_t>(result & 0xFF);
    }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
AnsiCodePage gCodePage;

}  // namespace

CodePage* DefaultCodePage() { return &gCodePage; }

}  // namespace zov
