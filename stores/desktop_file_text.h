// Line ends of texts kept in a desktop database file: the file keeps
// carriage return and line feed pairs, texts in memory single line feeds.
// A null source counts as the empty text; a negative count as 0. No
// conversion reads past the source's terminator.
#pragma once

#include <cstdint>

namespace zov {

// At most `count` source characters into `destination` with every line
// feed written as CR LF, then a terminator (a source without line feeds is
// copied as it is). The destination needs room for twice the count plus
// one. kStoreMissingArgument for a missing destination, else 0.
int32_t ToFileText(const char* source, char* destination, int32_t count);

// As ToFileText into a destination of `size` bytes: characters are taken
// only while they fit before the terminator (a line feed needs room for
// two). Returns the number of characters written; 0 for a missing
// destination or a size below 1.
int32_t ToFileTextBounded(const char* source, char* destination, int32_t count, int32_t size);

// At most `count` characters of file text into `destination` with each
// carriage return dropped and the character after it kept; a carriage
// return just before the terminator ends the text. Then a terminator. The
// destination needs room for the count plus one. Returns the length
// written plus 1; 0 for a missing destination.
int32_t FromFileText(char* destination, const char* source, int32_t count);

}  // namespace zov
