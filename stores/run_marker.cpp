#include "stores/run_marker.h"

#include <cerrno>
#include <cstdlib>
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

// The decimal digits of `number` appended to `text`.
void AppendNumber(std::string* text, uint64_t number) {
    char digits[20];
    size_t first = sizeof digits;
    do {
        digits[--first] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    text->append(digits + first, sizeof digits - first);
}

}  // namespace

void RunJournal::Add(const RunJournal& other) {
    removedIds.insert(other.removedIds.begin(), other.removedIds.end());
    archiveNames.insert(other.archiveNames.begin(), other.archiveNames.end());
    for (const auto& [id, copy] : other.copies) copies.emplace(id, copy);
    written.insert(other.written.begin(), other.written.end());
    handheldFinishing = handheldFinishing || other.handheldFinishing;
    desktopSaved = desktopSaved || other.desktopSaved;
    backupBehind = backupBehind || other.backupBehind;
}

RunMarker::RunMarker(const Platform& platform, const char* fileName, const char* folder)
    : platform_(&platform), path_(MarkerPath(platform, fileName, folder).FilePath()) {}

bool RunMarker::IsSet() const { return !path_.empty() && platform_->files->FileExists(path_.c_str()); }

int32_t RunMarker::Set(const RunJournal& journal) {
    if (path_.empty()) return kStoreWriteFailed;
    // One line per record a run touches: appended in place, with room set
    // aside once, rather than a few strings made and freed for every line.
    std::string text = kMarkerText;
    text.reserve(text.size() + journal.removedIds.size() * (sizeof kRemovedPrefix + 12) +
                 journal.copies.size() * (sizeof kCopyPrefix + 36) +
                 journal.written.size() * (sizeof kWrittenPrefix + 22) + 64);
    for (const uint32_t id : journal.removedIds) {
        text += kRemovedPrefix;
        AppendNumber(&text, id);
        text += "\r\n";
    }
    for (const std::string& name : journal.archiveNames) {
        // A name that would break its line cannot name a file either.
        if (name.find_first_of("\r\n") != std::string::npos) continue;
        text += kArchivePrefix;
        text += name;
        text += "\r\n";
    }
    for (const auto& [id, copy] : journal.copies) {
        text += kCopyPrefix;
        AppendNumber(&text, id);
        text += ' ';
        AppendNumber(&text, copy.handheldId);
        text += ' ';
        AppendNumber(&text, copy.status);
        text += "\r\n";
    }
    for (const uint64_t fingerprint : journal.written) {
        text += kWrittenPrefix;
        AppendNumber(&text, fingerprint);
        text += "\r\n";
    }
    if (journal.handheldFinishing) text += std::string(kHandheldFinishingLine) + "\r\n";
    if (journal.desktopSaved) text += std::string(kDesktopSavedLine) + "\r\n";
    if (journal.backupBehind) text += std::string(kBackupBehindLine) + "\r\n";
    return ReplaceWholeFile(*platform_->files, path_.c_str(), text) ? 0 : kStoreWriteFailed;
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
