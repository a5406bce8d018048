// TextBuffer: the library's growable string class. A NUL-terminated byte
// string in one movable, zero-filled block of platform memory, handled in
// the system's ANSI code page: wherever an operation steps through
// characters, a double-byte character counts as one.
//
// A buffer without a block has capacity 0 and points at one shared empty
// text. The block is locked for the buffer's whole life and unlocked only
// while a resize runs and at release. Storage operations return 0, kMemErrAllocate
// (a block cannot be allocated or grown) or kMemErrLock (a new block cannot be
// locked); after a failure the text is as it was. Offsets, lengths and
// counts are in bytes unless a character index is named.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/c_locale_format.h"  // ZOV_PRINTF
#include "platform/memory_blocks.h"
#include "platform/platform.h"

namespace zov {

class TextBuffer {
public:
    // Every constructor takes the platform whose memory blocks hold the
    // text, whose code page steps through it and whose resources
    // LoadResourceText reads; copies and parts use the same one.
    //
    // A zero-filled block of 256 bytes and the empty text.
    explicit TextBuffer(const Platform& platform);
    // The text of `s`; a null or empty s leaves the buffer without a block.
    TextBuffer(const Platform& platform, const char* s);
    TextBuffer(const TextBuffer& other);
    // Takes over other's block (and platform); other is left without one.
    TextBuffer(TextBuffer&& other) noexcept;
    // A zero-filled block of max(bytes, 256) bytes.
    TextBuffer(const Platform& platform, int bytes);
    // Each keeps a pointer to `platform`: a temporary one would dangle.
    explicit TextBuffer(const Platform&&) = delete;
    TextBuffer(const Platform&&, const char*) = delete;
    TextBuffer(const Platform&&, int) = delete;
    TextBuffer& operator=(const TextBuffer& other);
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    // Returns the block to the platform.
    virtual ~TextBuffer();

    // Nothing when the capacity is at least n; without a block a new one
    // of n bytes (at least 256); otherwise the block grows to n + 64
    // bytes, keeping the text, the added bytes zero.
    virtual int32_t Reserve(int32_t n);
    // A new zero-filled block of max(n, 256) bytes, with the empty text;
    // a block the buffer had is released once the new one is in place.
    virtual int32_t AllocateBlock(int32_t n);
    virtual int32_t SetText(const char* s);
    virtual int32_t SetTextFrom(const TextBuffer& other);
    virtual int32_t CopyFrom(const TextBuffer& other);
    // release != 0: the block is freed (no-block state); release == 0:
    // every byte of the block is zeroed and the block stays. Returns 0.
    virtual int32_t Wipe(int32_t release);
    // The block becomes exactly n bytes (n at least 1); returns n, or kMemErrAllocate
    // when there is no block or it cannot be resized (the old one stays).
    // A block cut below the text keeps it terminated; added bytes are zero.
    virtual int32_t ResizeBlock(int32_t n);
    // Appends s (null or empty changes nothing).
    virtual int32_t AppendText(const char* s);
    // The text becomes a followed by b (null counts as empty); two empty
    // parts change nothing.
    virtual int32_t SetJoined(const char* a, const char* b);
    // printf-style formatting of `args` into the text, replacing it; a null
    // format changes nothing. Returns the number of characters of the new
    // text. The block is first grown by the estimate (EstimateFormat), then
    // as far as the exact formatted length needs, so the text and its NUL
    // always fit; when memory runs out the text is cut at the block's end.
    // The arguments may point into this buffer's own text.
    virtual int32_t FormatArgs(const char* format, va_list args);
    virtual int32_t Length() const;
    virtual int32_t TextLength() const;
    // NUL when i >= Length; else the first byte of character i (i <= 0:
    // the first byte).
    virtual char CharAt(int32_t i) const;
    virtual char CharAtIndex(int32_t i) const;
    // Overwrites the first byte of character i (nothing when i >= Length);
    // returns 0.
    virtual int32_t SetCharAt(int32_t i, char ch);
    // count bytes from byte start (count -1: to the end); a double-byte
    // character cut by the end is left out. Start and count are kept
    // inside the text.
    virtual TextBuffer Slice(int32_t start, int32_t count) const;
    virtual void* ResourceModule() const;
    virtual void SetResourceModule(void* module);
    virtual int32_t CountBytes() const;
    // Reserve(n) first when n > 0 (its result is not reported); the caller
    // may then write up to Capacity() bytes at the address.
    virtual char* WritableBuffer(int32_t n);
    // Trims a block more than 64 bytes longer than the text to the text's
    // length + 64; then, when n != -1 and n < Length, cuts the text at
    // character n.
    virtual void Compact(int32_t n);
    // Sets the text's byte length: an empty text only reserves n bytes;
    // n = -1 trims a block more than 64 bytes longer than the text; n at or
    // above the capacity reserves n bytes and keeps the text; otherwise a
    // block longer than n + 64 is trimmed to that and the text is cut at
    // byte n. Other negative values change nothing. Returns the text.
    virtual char* SetByteLength(int32_t n);
    virtual void NoOperation();
    // The first min(count, Length) bytes (a double-byte character cut by
    // the end is left out); a negative count gives an empty buffer.
    virtual TextBuffer LeftPart(int32_t count) const;
    // The last min(count, Length) bytes; empty for count <= 0.
    virtual TextBuffer RightPart(int32_t count) const;
    virtual TextBuffer& AssignChar(char ch);
    virtual TextBuffer& AssignBuffer(const TextBuffer& other);
    // A null or empty s zero-fills the block and keeps it.
    virtual TextBuffer& AssignText(const char* s);
    virtual TextBuffer& AppendChar(char ch);
    virtual TextBuffer& AppendString(const char* s);
    virtual TextBuffer& AppendBuffer(const TextBuffer& other);
    // Character order of the texts (negative, 0 or positive).
    virtual int32_t CompareBuffer(const TextBuffer& other) const;
    virtual int32_t CompareText(const char* s) const;
    virtual int32_t CompareTextNoCase(const char* s) const;
    // The leading characters that all occur in `set`.
    virtual TextBuffer LeadingRunOf(const char* set) const;
    // The leading characters before the first that occurs in `set`.
    virtual TextBuffer LeadingRunNotOf(const char* set) const;
    virtual void ToUpper();
    virtual void ToLower();
    // Reverses the characters, keeping each double-byte character whole.
    virtual void Reverse();
    virtual void TrimTrailingSpace();
    virtual void TrimTrailingChar(char ch);
    virtual void TrimTrailingSet(const char* set);
    virtual void TrimLeadingSet(const char* set);
    virtual void TrimLeadingChar(char ch);
    virtual void TrimLeadingSpace();
    // Cuts the text at its first whitespace character and returns what
    // followed, without its leading whitespace. Empty (text unchanged) for
    // an empty text, one that begins with whitespace or one without any.
    virtual TextBuffer SplitFirstWord();
    // Byte offsets of first occurrences, or -1.
    virtual int32_t FindText(const char* s) const;
    virtual int32_t FindChar(char ch) const;
    virtual int32_t FindBuffer(const TextBuffer& other) const;
    virtual int32_t IndexOfChar(char ch) const;
    virtual int32_t IndexOfBuffer(const TextBuffer& other) const;
    virtual int32_t FindLastChar(char ch) const;
    virtual int32_t FindAnyOf(const char* set) const;
    // The text becomes string resource `id` of the resource module (the
    // platform's module instance when none is set); 1 when it is not empty. 0 and
    // the text unchanged when there is no module.
    virtual int32_t LoadResourceText(uint32_t id);
    virtual int32_t IsBlank() const;
    virtual void Erase();

    // FormatArgs with the arguments given here.
    int32_t Format(const char* format, ...) ZOV_PRINTF(2, 3);
    // The length FormatArgs reserves before formatting: each character's
    // bytes, and per conversion the length of a string argument, 2 for a
    // character, max(32, width + precision) for an integer and
    // max(128, width + precision) for a floating-point value. Stops at a
    // conversion whose type it does not know (the exact length is taken
    // from the formatter all the same).
    int32_t EstimateFormat(const char* format, va_list args) const;

    const char* Text() const { return text; }
    int32_t Capacity() const { return capacity; }
    bool HasBlock() const { return block != nullptr; }

private:
    void ToNoBlock();
    // Resizes the block to exactly n bytes, relocking it.
    int32_t ResizeTo(int32_t n);
    bool Owns(const char* p) const;
    // A buffer holding `count` bytes of `bytes`.
    TextBuffer FromBytes(const char* bytes, int32_t count) const;
    // The byte count of the leading whole characters within `count` bytes.
    int32_t WholeChars(int32_t start, int32_t count) const;
    // The byte count of the leading characters whose presence in `set`
    // equals `inSet`.
    int32_t LeadingRun(const char* set, bool inSet) const;

    const Platform* platform_;
    int32_t capacity;
    char* text;
    MemoryHandle block;
    void* resourceModule;
};

}  // namespace zov
