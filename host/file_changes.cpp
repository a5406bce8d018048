#include "host/file_changes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"
#include "host/desktop_files.h"
#include "platform/byte_scan.h"
#include "platform/files.h"
#include "stores/desktop_file_reader.h"

namespace zov::host {

namespace {

namespace fs = std::filesystem;

// Files a run touches that are not its results: the host's own log (its new
// entries are printed as log lines instead), the folders' lock files, and
// temporary files, which another run at the same time may be writing.
bool IsReported(const std::string& label, const fs::path& file) {
    const std::string name = file.filename().string();
    if (label == "desktop" && name == kHotSyncLogName) return false;
    if (name == kDesktopLockFileName || name == handheld::kCardLockFileName) return false;
    return !IsTemporaryFileName(name);
}

bool SameFile(const FileMetadata& a, const FileMetadata& b) {
    return a.size == b.size && a.modified == b.modified && a.device == b.device && a.identity == b.identity;
}

bool IsDatabaseFile(const std::string& name) {
    const fs::path extension = fs::path(name).extension();
    return extension == ".pdb" || extension == ".prc";
}

// The generic synchronizer's desktop database, backup and archive files.
bool IsDesktopDatabaseFile(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".DAT" || extension == ".BAK" || extension == ".ARC";
}

std::string Count(size_t count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// The newlines in a file and whether it ends in one; false when it cannot
// be read. Read a block at a time: a large report need not be held whole.
bool CountLines(const std::string& path, size_t* lines) {
    size_t count = 0;
    char last = '\n';
    const bool read = ReadFileSharedInPieces(path, [&](const char* bytes, size_t size) {
        count += CountLineFeeds(bytes, size);
        last = bytes[size - 1];
        return true;
    });
    *lines = count + (last != '\n' ? 1 : 0);
    return read;
}

// The entries of a handheld database file, read from its header and entry
// list alone, which hold all a parse checks; *parsed false when it does
// not parse, and *size the file's size. False when it cannot be read.
bool CountDatabaseEntries(const std::string& path, size_t* entries, bool* parsed, uint64_t* size) {
    FileMetadata metadata;
    if (!ReadFileMetadata(path, &metadata)) return false;
    *size = metadata.size;
    std::string head;
    const auto bytes = [&head] { return reinterpret_cast<const uint8_t*>(head.data()); };
    const bool read = ReadFileSharedInPieces(path, [&](const char* piece, size_t count) {
        head.append(piece, count);
        return head.size() < handheld::PdbHeadSize(bytes(), head.size());
    });
    *parsed = read && handheld::ParsePdbHead(bytes(), head.size(), *size, nullptr, entries, nullptr);
    return read;
}

// "(30 records)" for a handheld or desktop database file, "(304 lines)"
// otherwise; the size in bytes for a database file that does not parse.
std::string Measure(const std::string& name, const std::string& path) {
    const bool handheldDatabase = IsDatabaseFile(name);
    if (!handheldDatabase && !IsDesktopDatabaseFile(name)) {
        size_t lines = 0;
        if (!CountLines(path, &lines)) return "(unreadable)";
        return "(" + Count(lines, "line") + ")";
    }
    size_t records = 0;
    bool parsed = false;
    uint64_t size = 0;
    if (handheldDatabase) {
        if (!CountDatabaseEntries(path, &records, &parsed, &size)) return "(unreadable)";
    } else {
        // A desktop file is counted, not loaded (the records of a large file
        // would cost more to make than the rest of the line), and a block
        // at a time.
        DesktopRecordCounter counter;
        const bool read = ReadFileSharedInPieces(path, [&](const char* bytes, size_t count) {
            counter.Add(reinterpret_cast<const uint8_t*>(bytes), count);
            size += count;
            return true;
        });
        if (!read) return "(unreadable)";
        parsed = counter.Finish(&records) == 0;
    }
    return "(" + (parsed ? Count(records, "record") : Count(static_cast<size_t>(size), "byte")) + ")";
}

}  // namespace

FileSnapshot FileSnapshot::Take(const std::vector<WatchedPlace>& places, const std::vector<std::string>& written) {
    // The written files by identity, which the build may not tell: then
    // metadata alone decides.
    std::set<std::pair<uint64_t, uint64_t>> writtenFiles;
    for (const std::string& path : written) {
        FileMetadata metadata;
        if (ReadFileMetadata(path, &metadata) && metadata.identity != 0)
            writtenFiles.emplace(metadata.device, metadata.identity);
    }
    FileSnapshot snapshot;
    auto add = [&](const std::string& name, const fs::path& path) {
        File file;
        file.path = path.string();
        if (!ReadFileMetadata(file.path, &file.metadata)) return;
        file.written = file.metadata.identity != 0 &&
                       writtenFiles.count({file.metadata.device, file.metadata.identity}) != 0;
        snapshot.files_[name] = std::move(file);
    };
    for (const WatchedPlace& place : places) {
        std::error_code error;
        const fs::path root = fs::path(place.path);
        if (!place.folder) {
            if (fs::is_regular_file(root, error)) add(place.label, root);
            continue;
        }
        if (!fs::is_directory(root, error)) continue;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            const std::string name = place.label + "/" + it->path().lexically_relative(root).generic_string();
            if (IsReported(place.label, it->path())) add(name, it->path());
        }
    }
    return snapshot;
}

std::string ChangedLine(const FileSnapshot& before, const FileSnapshot& after,
                        const std::vector<std::string>& removedUnseen) {
    // By name, written and removed files alike.
    std::map<std::string, std::string> changes;
    for (const auto& [name, file] : after.files_) {
        const auto was = before.files_.find(name);
        if (was != before.files_.end() && !file.written && SameFile(was->second.metadata, file.metadata)) continue;
        changes[name] = Measure(name, file.path);
    }
    for (const auto& entry : before.files_) {
        if (after.files_.count(entry.first) == 0) changes[entry.first] = "(removed)";
    }
    for (const std::string& name : removedUnseen) changes[name] = "(removed)";
    if (changes.empty()) return "changed: nothing";
    std::string line = "changed:";
    for (const auto& [name, measure] : changes) line += (line.size() > 8 ? ", " : " ") + name + " " + measure;
    return line;
}

}  // namespace zov::host
