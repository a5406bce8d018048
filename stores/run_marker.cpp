#include "stores/run_marker.h"

#include <cstdlib>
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

// What the marker holds, for a person who finds it.
constexpr char kMarkerText[] = "A synchronisation of this desktop file did not finish.\r\n";
// One line per record the run removes from the handheld.
constexpr char kRemovedPrefix[] = "removed from the handheld: ";

}  // namespace

RunMarker::RunMarker(const Platform& platform, const char* fileName, const char* folder)
    : platform_(&platform), path_(MarkerPath(platform, fileName, folder).FilePath()) {}

bool RunMarker::IsSet() const { return !path_.empty() && platform_->files->FileExists(path_.c_str()); }

int32_t RunMarker::Set(const std::set<uint32_t>& removedIds) {
    if (path_.empty()) return kStoreWriteFailed;
    std::string text = kMarkerText;
    for (const uint32_t id : removedIds) text += kRemovedPrefix + std::to_string(id) + "\r\n";
    return ReplaceWholeFile(*platform_->files, path_.c_str(), text) ? 0 : kStoreWriteFailed;
}

std::set<uint32_t> RunMarker::RemovedIds() const {
    std::set<uint32_t> ids;
    std::string text;
    if (path_.empty() || !ReadWholeFile(*platform_->files, path_.c_str(), &text)) return ids;
    const std::string prefix = kRemovedPrefix;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(text.c_str() + at + prefix.size(), &end, 10);
        if (end != text.c_str() + at + prefix.size() && id <= 0xFFFFFFFFul) ids.insert(static_cast<uint32_t>(id));
    }
    return ids;
}

int32_t RunMarker::Clear() {
    if (!IsSet()) return 0;
    return platform_->files->RemoveFile(path_.c_str()) ? 0 : kStoreWriteFailed;
}

}  // namespace zov
