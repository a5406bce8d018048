// Copies and fills of the few to few hundred bytes of a field, a line or a
// record, inline, without calls to the C library's memmove, memcpy and
// memset: under Wine those start string instructions that cost more than
// the copying at these sizes. Bytes move in 16-byte pieces (one vector
// load and store each with SSE2), with the first and last piece loaded
// before anything is stored, so that overlapping ranges copy as with
// memmove. GCC recognises a loop that copies or fills a whole range, even
// in pieces, and calls memcpy or memset for it; the loops here hide their
// position from it (Opaque), so they stay inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zov {

namespace byte_copy {
// An empty assembler statement that the optimizer must assume changes
// `value`: a loop whose position passes through it is no longer a copy of
// a range it can compute. It costs no instruction.
template <typename T>
inline void Opaque(T& value) {
#if defined(__GNUC__)
    __asm__("" : "+r"(value));
#else
    (void)value;
#endif
}

struct Piece {
    uint64_t low;
    uint64_t high;
};

inline Piece Load(const unsigned char* at) {
    Piece piece;
    std::memcpy(&piece, at, sizeof piece);
    return piece;
}

inline void Store(unsigned char* at, const Piece& piece) { std::memcpy(at, &piece, sizeof piece); }

// Up to 16 bytes: the first and the last word of the size below, loaded
// before they are stored (they overlap when the size is no power of two).
template <typename Word>
inline void CopyEnds(unsigned char* to, const unsigned char* from, size_t size) {
    Word first;
    Word last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + size - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + size - sizeof last, &last, sizeof last);
}

// Up to 16 bytes of a repeated byte: the first and the last word of the
// size below.
template <typename Word>
inline void FillEnds(unsigned char* to, uint64_t repeated, size_t size) {
    const Word word = static_cast<Word>(repeated);
    std::memcpy(to, &word, sizeof word);
    std::memcpy(to + size - sizeof word, &word, sizeof word);
}
}  // namespace byte_copy

// Copies `size` bytes from `from` to `to` (memmove: the ranges may overlap).
inline void CopyBytes(void* to, const void* from, size_t size) {
    unsigned char* const d = static_cast<unsigned char*>(to);
    const unsigned char* const s = static_cast<const unsigned char*>(from);
    if (size <= 16) {
        if (size >= 8) byte_copy::CopyEnds<uint64_t>(d, s, size);
        else if (size >= 4) byte_copy::CopyEnds<uint32_t>(d, s, size);
        else if (size >= 2) byte_copy::CopyEnds<uint16_t>(d, s, size);
        else if (size == 1) *d = *s;
        return;
    }
    const byte_copy::Piece head = byte_copy::Load(s);
    const byte_copy::Piece tail = byte_copy::Load(s + size - 16);
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(s);
    if (ahead >= size) {
        // `to` lies before `from` or clear of it: front to back.
        for (size_t at = 16; at + 16 < size; at += 16) {
            byte_copy::Opaque(at);
            byte_copy::Store(d + at, byte_copy::Load(s + at));
        }
    } else {
        // `to` lies inside the source: back to front.
        for (size_t end = size - 16; end > 16; end -= 16) {
            byte_copy::Opaque(end);
            byte_copy::Store(d + end - 16, byte_copy::Load(s + end - 16));
        }
    }
    byte_copy::Store(d, head);
    byte_copy::Store(d + size - 16, tail);
}

// Sets `size` bytes at `to` to `byte` (memset).
inline void FillBytes(void* to, unsigned char byte, size_t size) {
    unsigned char* const d = static_cast<unsigned char*>(to);
    const uint64_t word = 0x0101010101010101ull * byte;
    if (size < 16) {
        if (size >= 8) byte_copy::FillEnds<uint64_t>(d, word, size);
        else if (size >= 4) byte_copy::FillEnds<uint32_t>(d, word, size);
        else if (size >= 2) byte_copy::FillEnds<uint16_t>(d, word, size);
        else if (size == 1) *d = byte;
        return;
    }
    const byte_copy::Piece piece = {word, word};
    for (size_t at = 0; at + 16 < size; at += 16) {
        byte_copy::Opaque(at);
        byte_copy::Store(d + at, piece);
    }
    byte_copy::Store(d + size - 16, piece);
}

}  // namespace zov
