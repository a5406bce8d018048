#include "stores/run_marker.h"

#include <cstdlib>
#include <utility>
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

// What the marker holds, for a person who finds it.
constexpr char kMarkerText[] = "A synchronisation of this desktop file did not finish.\r\n";
// One line per record the run removes from the handheld.
constexpr char kRemovedPrefix[] = "removed from the handheld: ";
// One line per archive the run saves.
constexpr char kArchivePrefix[] = "archive: ";

// The rest of every line of `text` that starts with `prefix`.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> values;
    for (size_t line = 0; line < text.size();) {
        size_t end = text.find("\r\n", line);
        if (end == std::string::npos) end = text.size();
        if (text.compare(line, prefix.size(), prefix) == 0 && end >= line + prefix.size())
            values.push_back(text.substr(line + prefix.size(), end - line - prefix.size()));
        line = end + 2;
    }
    return values;
}

}  // namespace

RunMarker::RunMarker(const Platform& platform, const char* fileName, const char* folder)
    : platform_(&platform), path_(MarkerPath(platform, fileName, folder).FilePath()) {}

bool RunMarker::IsSet() const { return !path_.empty() && platform_->files->FileExists(path_.c_str()); }

int32_t RunMarker::Set(const std::set<uint32_t>& removedIds, const std::set<std::string>& archiveNames) {
    if (path_.empty()) return kStoreWriteFailed;
    std::string text = kMarkerText;
    for (const uint32_t id : removedIds) text += kRemovedPrefix + std::to_string(id) + "\r\n";
    for (const std::string& name : archiveNames) {
        // A name that would break its line cannot name a file either.
        if (name.find_first_of("\r\n") == std::string::npos) text += kArchivePrefix + name + "\r\n";
    }
    return ReplaceWholeFile(*platform_->files, path_.c_str(), text) ? 0 : kStoreWriteFailed;
}

std::string RunMarker::Text() const {
    std::string text;
    if (path_.empty() || !ReadWholeFile(*platform_->files, path_.c_str(), &text)) text.clear();
    return text;
}

std::set<uint32_t> RunMarker::RemovedIds() const {
    std::set<uint32_t> ids;
    for (const std::string& value : LinesAfter(Text(), kRemovedPrefix)) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(value.c_str(), &end, 10);
        if (end != value.c_str() && *end == 0 && id <= 0xFFFFFFFFul) ids.insert(static_cast<uint32_t>(id));
    }
    return ids;
}

std::set<std::string> RunMarker::ArchiveNames() const {
    std::set<std::string> names;
    for (std::string& name : LinesAfter(Text(), kArchivePrefix)) {
        if (!name.empty()) names.insert(std::move(name));
    }
    return names;
}

int32_t RunMarker::Clear() {
    if (!IsSet()) return 0;
    return platform_->files->RemoveFile(path_.c_str()) ? 0 : kStoreWriteFailed;
}

}  // namespace zov
