#include "stores/run_marker.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The rest of every line of `text` that starts with `prefix`.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> values;
    for (size_t line = 0; line < text.size();) {
        size_t end = text.find("\r\n", line);
        if (end == std::string::npos) end = text.size();
        if (end >= line + prefix.size() && text.compare(line, prefix.size(), prefix) == 0)
            values.push_back(text.substr(line + prefix.size(), end - line - prefix.size()));
        line = end + 2;
    }
    return values;
}

// The decimal numbers of `value`, separated by single spaces; false when it
// holds anything else or a number beyond 64 bits.
bool ReadNumbers(const std::string& value, std::vector<uint64_t>* numbers) {
    const char* at = value.c_str();
    while (*at) {
        if (*at < '0' || *at > '9') return false;
        char* end = nullptr;
        errno = 0;
        const unsigned long long number = std::strtoull(at, &end, 10);
        if (errno == ERANGE || (*end != 0 && *end != ' ')) return false;
        numbers->push_back(number);
        at = *end ? end + 1 : end;
    }
    return true;
}

constexpr uint64_t kLargest32 = 0xFFFFFFFFu;

// Text gathered into pieces of kTextWritePiece bytes, each handed to the
// file whole.
class PieceWriter {
public:
    explicit PieceWriter(BinaryFile* file) : file_(file) { piece_.reserve(kTextWritePiece); }

    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Append(const std::string& text) { Append(text.data(), text.size()); }
    void Append(const char* text, size_t length) {
        piece_.append(text, length);
        if (piece_.size() >= kTextWritePiece) Flush();
    }
    // The decimal digits of `number`.
    void AppendNumber(uint64_t number) {
        char digits[20];
        size_t first = sizeof digits;
        do {
            digits[--first] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        Append(digits + first, sizeof digits - first);
    }
    void Line(const char* text) {
        Append(text);
        Append("\r\n");
    }
    // Writes what is gathered; false when this or an earlier write failed.
    bool Finish() {
        Flush();
        return ok_;
    }

private:
    void Flush() {
        if (ok_ && !piece_.empty()) ok_ = file_->Write(piece_.data(), piece_.size());
        piece_.clear();
    }

    BinaryFile* file_;
    std::string piece_;
    bool ok_ = true;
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
    std::unique_ptr<AtomicFile> file = platform_->files->OpenAtomic(path_.c_str());
    if (!file) return kStoreWriteFailed;
    // One line per record a run touches, gathered into pieces of the text
    // files' size: a few writes for the whole mark, and no text of the
    // whole mark in memory.
    PieceWriter out(file.get());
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
        out.Append(" ");
        out.AppendNumber(entry.second.handheldId);
        out.Append(" ");
        out.AppendNumber(entry.second.status);
        out.Append("\r\n");
    });
    VisitUnion(journal.written, more.written, number, [&](uint64_t fingerprint) {
        out.Append(kWrittenPrefix);
        out.AppendNumber(fingerprint);
        out.Append("\r\n");
    });
    if (journal.handheldFinishing || more.handheldFinishing) out.Line(kHandheldFinishingLine);
    if (journal.desktopSaved || more.desktopSaved) out.Line(kDesktopSavedLine);
    if (journal.backupBehind || more.backupBehind) out.Line(kBackupBehindLine);
    return out.Finish() && file->Commit() ? 0 : kStoreWriteFailed;
}

int32_t RunMarker::Read(RunJournal* out) const {
    *out = RunJournal();
    if (!IsSet()) return 0;
    std::string text;
    if (!ReadWholeFile(*platform_->files, path_.c_str(), &text)) return kStoreReadFailed;
    RunJournal& journal = *out;
    for (const std::string& value : LinesAfter(text, kRemovedPrefix)) {
        std::vector<uint64_t> numbers;
        if (ReadNumbers(value, &numbers) && numbers.size() == 1 && numbers[0] <= kLargest32)
            journal.removedIds.insert(static_cast<uint32_t>(numbers[0]));
    }
    for (const std::string& name : LinesAfter(text, kArchivePrefix)) {
        if (!name.empty()) journal.archiveNames.insert(name);
    }
    for (const std::string& value : LinesAfter(text, kCopyPrefix)) {
        std::vector<uint64_t> numbers;
        if (ReadNumbers(value, &numbers) && numbers.size() == 3 && numbers[0] <= kLargest32 &&
            numbers[1] <= kLargest32 && numbers[2] <= kLargest32)
            journal.copies.emplace(static_cast<uint32_t>(numbers[0]), RunJournal::Copy{static_cast<uint32_t>(numbers[1]),
                                                                                      static_cast<uint32_t>(numbers[2])});
    }
    for (const std::string& rest : LinesAfter(text, kHandheldFinishingLine)) journal.handheldFinishing |= rest.empty();
    for (const std::string& rest : LinesAfter(text, kDesktopSavedLine)) journal.desktopSaved |= rest.empty();
    for (const std::string& rest : LinesAfter(text, kBackupBehindLine)) journal.backupBehind |= rest.empty();
    for (const std::string& value : LinesAfter(text, kWrittenPrefix)) {
        std::vector<uint64_t> numbers;
        if (ReadNumbers(value, &numbers) && numbers.size() == 1) journal.written.insert(numbers[0]);
    }
    return 0;
}

int32_t RunMarker::Clear() {
    if (!IsSet()) return 0;
    return platform_->files->RemoveFile(path_.c_str()) ? 0 : kStoreWriteFailed;
}

}  // namespace zov
