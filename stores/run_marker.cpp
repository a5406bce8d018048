#include "stores/run_marker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "stores/desktop_store.h"
#include "stores/store_results.h"

namespace zov {

namespace {

// The desktop store's own rule for the file's path, with the marker's
// extension, as the backup and archive files are named.
class MarkerPath : public DesktopStore {
public:
    MarkerPath(const Platform& platform, const char* fileName, const char* folder)
        : DesktopStore(platform, nullptr, 0, "", fileName, folder, 0) {
        ReplaceExtension(".RUN");
    }
};

// What the marker holds, for a person who finds it, then one line for each
// thing the run has done.
constexpr char kMarkerText[] = "A synchronisation of this desktop file did not finish.\r\n";
constexpr char kRemovedPrefix[] = "removed from the handheld: ";
constexpr char kArchivePrefix[] = "archive: ";
// "copied to the handheld: <desktop id> <handheld id> <status>"
constexpr char kCopyPrefix[] = "copied to the handheld: ";
// "written to the handheld: <fingerprint>"
constexpr char kWrittenPrefix[] = "written to the handheld: ";
constexpr char kHandheldFinishingLine[] = "handheld finishing";
constexpr char kDesktopSavedLine[] = "desktop file saved";
constexpr char kBackupBehindLine[] = "backup behind the desktop file";

// The rest of `line` (`length` bytes) when it starts with `prefix`.
template <size_t N>
bool After(const char* line, size_t length, const char (&prefix)[N], const char** rest, size_t* restLength) {
    if (length < N - 1 || std::memcmp(line, prefix, N - 1) != 0) return false;
    *rest = line + (N - 1);
    *restLength = length - (N - 1);
    return true;
}

// The decimal numbers of the `length` bytes from `value` (up to a NUL byte),
// separated by single spaces, the first `most` of them into `numbers`: how
// many there are, or -1 when the value holds anything else or a number
// beyond 64 bits.
int ReadNumbers(const char* value, size_t length, uint64_t* numbers, int most) {
    const char* at = value;
    const char* end = static_cast<const char*>(std::memchr(value, 0, length));
    if (!end) end = value + length;
    int count = 0;
    while (at != end) {
        if (*at < '0' || *at > '9') return -1;
        uint64_t number = 0;
        for (; at != end && *at >= '0' && *at <= '9'; ++at) {
            const uint64_t digit = static_cast<uint64_t>(*at - '0');
            if (number > (UINT64_MAX - digit) / 10) return -1;
            number = number * 10 + digit;
        }
        if (at != end && *at != ' ') return -1;
        if (count < most) numbers[count] = number;
        ++count;
        if (at != end) ++at;
    }
    return count;
}

constexpr uint64_t kLargest32 = 0xFFFFFFFFu;

// The text of a mark, written in place into a string made as long as the
// mark will be (longer when it is not): constant pieces copied by their
// known length, numbers two digits at a time, with no string made for
// either and no call per piece.
class MarkText {
public:
    MarkText(std::string* text, size_t room) : text_(text) { text_->resize(room); }

    void Append(const char* piece, size_t length) {
        if (length > text_->size() - used_) text_->resize(std::max(text_->size() * 2, used_ + length));
        std::memcpy(&(*text_)[used_], piece, length);
        used_ += length;
    }
    template <size_t N>
    void Append(const char (&piece)[N]) {
        Append(piece, N - 1);
    }
    void Append(const std::string& piece) { Append(piece.data(), piece.size()); }
    void Append(char c) { Append(&c, 1); }
    // The decimal digits of `number`.
    void AppendNumber(uint64_t number) {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        char digits[20];
        size_t first = sizeof digits;
        while (number >= 100) {
            const size_t pair = static_cast<size_t>(number % 100) * 2;
            number /= 100;
            digits[--first] = kPairs[pair + 1];
            digits[--first] = kPairs[pair];
        }
        if (number >= 10) {
            digits[--first] = kPairs[number * 2 + 1];
            digits[--first] = kPairs[number * 2];
        } else {
            digits[--first] = static_cast<char>('0' + number);
        }
        Append(digits + first, sizeof digits - first);
    }
    // The string cut to what was written.
    void Finish() { text_->resize(used_); }

private:
    std::string* text_;
    size_t used_ = 0;
};

// Each element of two ranges sorted by `key` (each key once in each), in
// that order, once: where both hold a key, the first range's element.
template <typename Range, typename Key, typename Visit>
void VisitUnion(const Range& first, const Range& second, Key key, Visit visit) {
    auto a = first.begin();
    const auto aEnd = first.end();
    auto b = second.begin();
    const auto bEnd = second.end();
    while (a != aEnd && b != bEnd) {
        if (key(*a) < key(*b)) {
            visit(*a++);
        } else if (key(*b) < key(*a)) {
            visit(*b++);
        } else {
            visit(*a++);
            ++b;
        }
    }
    for (; a != aEnd; ++a) visit(*a);
    for (; b != bEnd; ++b) visit(*b);
}

}  // namespace

RunMarker::RunMarker(const Platform& platform, const char* fileName, const char* folder)
    : platform_(&platform), path_(MarkerPath(platform, fileName, folder).FilePath()) {}

bool RunMarker::IsSet() const { return !path_.empty() && platform_->files->FileExists(path_.c_str()); }

int32_t RunMarker::Set(const RunJournal& journal) { return Set(journal, RunJournal()); }

int32_t RunMarker::Set(const RunJournal& journal, const RunJournal& more) {
    if (path_.empty()) return kStoreWriteFailed;
    // One line per record a run touches, written in place: the text of the
    // last mark keeps its room for the next.
    size_t room = sizeof kMarkerText + sizeof kHandheldFinishingLine + sizeof kDesktopSavedLine +
                  sizeof kBackupBehindLine + 8;
    room += (journal.removedIds.size() + more.removedIds.size()) * (sizeof kRemovedPrefix + 12);
    for (const RunJournal* named : {&journal, &more}) {
        for (const std::string& name : named->archiveNames) room += sizeof kArchivePrefix + name.size() + 2;
    }
    room += (journal.copies.size() + more.copies.size()) * (sizeof kCopyPrefix + 36);
    room += (journal.written.size() + more.written.size()) * (sizeof kWrittenPrefix + 22);
    MarkText out(&text_, room);
    out.Append(kMarkerText);
    const auto number = [](uint64_t value) { return value; };
    VisitUnion(journal.removedIds, more.removedIds, number, [&](uint32_t id) {
        out.Append(kRemovedPrefix);
        out.AppendNumber(id);
        out.Append("\r\n");
    });
    VisitUnion(journal.archiveNames, more.archiveNames, [](const std::string& name) -> const std::string& { return name; },
               [&](const std::string& name) {
                   // A name that would break its line cannot name a file either.
                   if (name.find_first_of("\r\n") != std::string::npos) return;
                   out.Append(kArchivePrefix);
                   out.Append(name);
                   out.Append("\r\n");
               });
    VisitUnion(journal.copies, more.copies, [](const auto& entry) { return entry.first; }, [&](const auto& entry) {
        out.Append(kCopyPrefix);
        out.AppendNumber(entry.first);
        out.Append(' ');
        out.AppendNumber(entry.second.handheldId);
        out.Append(' ');
        out.AppendNumber(entry.second.status);
        out.Append("\r\n");
    });
    VisitUnion(journal.written, more.written, number, [&](uint64_t fingerprint) {
        out.Append(kWrittenPrefix);
        out.AppendNumber(fingerprint);
        out.Append("\r\n");
    });
    if (journal.handheldFinishing || more.handheldFinishing) {
        out.Append(kHandheldFinishingLine);
        out.Append("\r\n");
    }
    if (journal.desktopSaved || more.desktopSaved) {
        out.Append(kDesktopSavedLine);
        out.Append("\r\n");
    }
    if (journal.backupBehind || more.backupBehind) {
        out.Append(kBackupBehindLine);
        out.Append("\r\n");
    }
    out.Finish();
    // A run marks again before it finishes the handheld what it often named
    // before its record pass already: a mark the file holds as it is costs
    // no second file, sync and rename.
    if (marked_ && text_ == markedText_ && IsSet()) return 0;
    marked_ = false;
    if (!ReplaceWholeFile(*platform_->files, path_.c_str(), text_)) return kStoreWriteFailed;
    text_.swap(markedText_);
    marked_ = true;
    return 0;
}

int32_t RunMarker::Read(RunJournal* out) const {
    *out = RunJournal();
    if (!IsSet()) return 0;
    std::string text;
    if (!ReadWholeFile(*platform_->files, path_.c_str(), &text)) return kStoreReadFailed;
    RunJournal& journal = *out;
    // One pass over the lines, none copied: a mark may name every record.
    for (size_t start = 0; start < text.size();) {
        size_t stop = text.find("\r\n", start);
        if (stop == std::string::npos) stop = text.size();
        const char* line = text.data() + start;
        const size_t length = stop - start;
        start = stop + 2;
        const char* rest = nullptr;
        size_t restLength = 0;
        uint64_t numbers[3];
        if (After(line, length, kRemovedPrefix, &rest, &restLength)) {
            if (ReadNumbers(rest, restLength, numbers, 3) == 1 && numbers[0] <= kLargest32)
                journal.removedIds.insert(static_cast<uint32_t>(numbers[0]));
        } else if (After(line, length, kArchivePrefix, &rest, &restLength)) {
            if (restLength != 0) journal.archiveNames.emplace(rest, restLength);
        } else if (After(line, length, kCopyPrefix, &rest, &restLength)) {
            if (ReadNumbers(rest, restLength, numbers, 3) == 3 && numbers[0] <= kLargest32 &&
                numbers[1] <= kLargest32 && numbers[2] <= kLargest32)
                journal.copies.emplace(static_cast<uint32_t>(numbers[0]),
                                       RunJournal::Copy{static_cast<uint32_t>(numbers[1]), static_cast<uint32_t>(numbers[2])});
        } else if (After(line, length, kWrittenPrefix, &rest, &restLength)) {
            if (ReadNumbers(rest, restLength, numbers, 3) == 1) journal.written.insert(numbers[0]);
        } else if (After(line, length, kHandheldFinishingLine, &rest, &restLength)) {
            journal.handheldFinishing |= restLength == 0;
        } else if (After(line, length, kDesktopSavedLine, &rest, &restLength)) {
            journal.desktopSaved |= restLength == 0;
        } else if (After(line, length, kBackupBehindLine, &rest, &restLength)) {
            journal.backupBehind |= restLength == 0;
        }
    }
    return 0;
}

int32_t RunMarker::Clear() {
    marked_ = false;
    if (!IsSet()) return 0;
    return platform_->files->RemoveFile(path_.c_str()) ? 0 : kStoreWriteFailed;
}

}  // namespace zov
