// The code page: the system's ANSI code page as the text operations see it.
//
// In a double-byte code page a lead byte and the byte after it form one
// character; in a single-byte code page every byte is a character. The
// operations never step past a string's terminator: a lead byte followed by
// the NUL counts as a single byte.
#pragma once

#include <cstdint>

namespace zov {

class CodePage {
public:
    virtual ~CodePage() = default;

    // True when `byte` starts a double-byte character.
    virtual bool IsLeadByte(uint8_t byte) = 0;
    // The character after the one at `p`; `p` itself when it is at the NUL.
    virtual const char* Next(const char* p) = 0;
    // The character before the one at `p` in the string that starts at
    // `start`; `start` when `p` is at or before it.
    virtual const char* Prev(const char* start, const char* p) = 0;
    // Upper- or lower-cases the whole NUL-terminated string in place.
    virtual void ToUpper(char* text) = 0;
    virtual void ToLower(char* text) = 0;
    // The upper-case form of the single-byte character `byte` (bytes that
    // have none come back unchanged).
    virtual uint8_t UpperChar(uint8_t byte) = 0;

    // Character order of two NUL-terminated strings (null counts as empty): a double-byte
    // character counts as the number lead * 256 + trail, a single byte as
    // its unsigned value. Negative, 0 or positive.
    int Compare(const char* a, const char* b);
    // The same with single-byte characters compared in upper case
    // (double-byte characters compare as they are).
    int CompareNoCase(const char* a, const char* b);
    // The byte length of the character at `p` (0 at the NUL, 1 or 2).
    int CharLength(const char* p);

private:
    // The character at *p as a number, advancing *p past it.
    unsigned TakeChar(const char** p, bool foldCase);
};

// The build's code page (the system's ANSI code page on Windows, the
// single-byte forms of code page 1252 elsewhere); never null.
CodePage* DefaultCodePage();

}  // namespace zov
