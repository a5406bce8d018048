#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "loaders/csv_reader.h"
#include "loaders/list_loader.h"
#include "platform/files.h"
#include "platform/memory_files.h"

namespace zov {
namespace fuzz {

namespace {

// Field indexes and caps around the ones the loaders use (fields 0 to 13,
// caps of a text field and of the field buffer), an index before the first
// and caps at the extremes.
const int32_t kIndexes[] = {-1, 0, 1, 2, 3, 13, 16, 254};
const int32_t kCaps[] = {0, 1, 4, kListTextChars, kCsvFieldSize - 1};
constexpr int32_t kWidestCap = kCsvFieldSize - 1;

// Output buffers of exactly cap + 1 bytes, so that a write past the cap
// lands outside them; made once, as allocations would cost most of the
// target's time.
std::vector<char>& OutputFor(size_t capIndex) {
    static std::vector<std::vector<char>> buffers = [] {
        std::vector<std::vector<char>> made;
        for (int32_t cap : kCaps) made.emplace_back(static_cast<size_t>(cap) + 1);
        made.emplace_back(static_cast<size_t>(kWidestCap) + 1);
        return made;
    }();
    return buffers[capIndex];
}
constexpr size_t kCapCount = sizeof kCaps / sizeof kCaps[0];

// Every field of `line` at the widest cap, and each at one smaller cap: the
// caps rotate over the indexes, starting at `rotation`, so that every cap
// meets a field of every line and every index meets every cap over the
// lines of a file. A line piece's fields cut at once (`fields`, null for
// the whole input) are the same as the ones cut one by one.
std::string CheckFields(const char* line, size_t rotation, const CsvFields* fields) {
    for (size_t k = 0; k < std::size(kIndexes); ++k) {
        const int32_t index = kIndexes[k];
        std::vector<char>& widest = OutputFor(kCapCount);
        std::fill(widest.begin(), widest.end(), '\x7F');
        const int32_t widestLength = ReadCsvField(index, line, widest.data(), kWidestCap);
        const size_t c = (k + rotation) % kCapCount;
        const int32_t cap = kCaps[c];
        std::vector<char>& out = OutputFor(c);
        std::fill(out.begin(), out.end(), '\x7F');
        const int32_t copied = ReadCsvField(index, line, out.data(), cap);
        const auto where = [&] { return "field " + std::to_string(index) + " cap " + std::to_string(cap) + ": "; };
        if (copied < 0 || copied > cap) return where() + "returned " + std::to_string(copied);
        if (out[static_cast<size_t>(copied)] != '\0') return where() + "not terminated after what it copied";
        if (std::strlen(out.data()) != static_cast<size_t>(copied)) return where() + "length differs from the count";
        if (std::strpbrk(out.data(), "\"\r\n")) return where() + "holds a quote or a line end";
        // A smaller cap cuts the same field shorter.
        const size_t expected = static_cast<size_t>(std::min(copied, widestLength));
        if (std::strlen(out.data()) != expected || std::memcmp(out.data(), widest.data(), expected) != 0)
            return where() + "not a prefix of the field at the widest cap";
        if (fields) {
            std::fill(out.begin(), out.end(), '\x7F');
            if (fields->Copy(index, out.data(), cap) != copied ||
                std::memcmp(out.data(), widest.data(), expected) != 0 || out[static_cast<size_t>(copied)] != '\0')
                return where() + "cut otherwise when the line is cut at once";
        }
        // Numbers read within the terminated field; without a full stop the
        // fixed-point value is the whole number times 10000, wrapping.
        const int32_t whole = ParseInt(widest.data());
        const int32_t fixed = ParseFixed4(widest.data());
        if (!std::strchr(widest.data(), '.') &&
            fixed != static_cast<int32_t>(static_cast<uint32_t>(whole) * 10000u))
            return "field " + std::to_string(index) + ": fixed-point value is not the whole number";
    }
    return "";
}

}  // namespace

std::string CsvReaderInput(const uint8_t* data, size_t size) {
    // The field reader takes a line of any length: the input up to its
    // first NUL, at most twice the field buffer (a field longer than every
    // buffer; longer lines add nothing but time).
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string failure = CheckFields(input.substr(0, 2 * kCsvFieldSize).c_str(), 0, nullptr);
    if (!failure.empty()) return "whole input, " + failure;

    // One file in memory for the process, rewritten for every input.
    static MemoryFileSystem files;
    if (!ReplaceWholeFile(files, "input.csv", input)) return "cannot write the input file";
    std::unique_ptr<TextFile> file = files.OpenText("input.csv", TextMode::kRead);
    if (!file) return "cannot open the input file";

    static std::vector<char> line(kCsvLineSize);
    static std::vector<char> before(kCsvLineSize);
    std::fill(line.begin(), line.end(), '\0');
    size_t pieces = 0;
    for (;;) {
        std::copy(line.begin(), line.end(), before.begin());
        if (!ReadCsvLine(file.get(), line.data())) {
            if (line != before) return "the end of the file changed the last line";
            break;
        }
        // Every piece takes at least one byte of the file.
        if (++pieces > size) return "more line pieces than input bytes";
        if (!std::memchr(line.data(), '\0', line.size())) return "line not terminated within its buffer";
        const CsvFields fields(line.data());
        failure = CheckFields(line.data(), pieces, &fields);
        if (!failure.empty()) return "line piece " + std::to_string(pieces) + ", " + failure;
    }
    return "";
}

}  // namespace fuzz
}  // namespace zov
