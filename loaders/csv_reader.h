// The comma-separated input files of the lists to the handheld: reading
// physical lines, cutting out fields, and the number rules of the handheld's
// fixed-point quantities.
//
// The rules are deliberately simple and forgiving rather than a general CSV
// parser; their behaviour at the edges decides what reaches the handheld:
//   - a field is everything between its delimiting commas with every double
//     quote removed; quotes only protect commas (a doubled quote yields no
//     quote character, an unbalanced one makes every later comma part of the
//     field); spaces stay; CR and LF are dropped wherever they stand;
//   - numbers take leading white space, an optional sign and digits up to
//     the first other character; arithmetic wraps at 32 bits.
#pragma once

#include <cstdint>

namespace zov {

class TextFile;

// The line buffer holds at most kCsvLineSize - 1 characters plus the zero.
constexpr int kCsvLineSize = 255;
// The field buffer: at most kCsvFieldSize - 1 characters plus the zero.
constexpr int kCsvFieldSize = 256;

// Reads the next physical line piece of a text-mode file into `line` (a
// kCsvLineSize buffer): at most 254 characters, ending after the first LF if
// one comes within them, zero-terminated. Returns false at end of file when
// nothing was read; `line` then keeps what it held, so that the caller can
// still show the last line it read.
bool ReadCsvLine(TextFile* file, char* line);

// Copies field `index` (from 0) of `line` into `out`: at most `maxChars`
// characters plus a terminating zero (`out` holds maxChars + 1). Returns the
// number of characters copied; the rest of a longer field is dropped.
int32_t ReadCsvField(int32_t index, const char* line, char* out, int32_t maxChars);

// The fields of one line piece cut in a single pass, for a reader that
// takes many fields of the same line: Copy gives what ReadCsvField gives for
// the piece. The piece is one that ReadCsvLine delivered; characters past
// its kCsvLineSize - 1 are not looked at.
class CsvFields {
public:
    explicit CsvFields(const char* line);
    int32_t Copy(int32_t index, char* out, int32_t maxChars) const;

private:
    char text_[kCsvLineSize];            // every field's characters, one after another
    uint16_t starts_[kCsvLineSize + 1];  // field k is text_[starts_[k], starts_[k + 1])
    int32_t count_ = 0;
};

// A decimal text as a value times 10000. The fraction (its first four
// digits, padded with zeros) is always added, also to a negative whole part:
// "-1.5" gives -5000.
int32_t ParseFixed4(const char* text);

// The whole-number conversion: leading white space, an optional sign, then
// decimal digits up to the first other character; no digits gives 0.
int32_t ParseInt(const char* text);

}  // namespace zov
