#include "stores/run_marker.h"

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

}  // namespace

RunMarker::RunMarker(const Platform& platform, const char* fileName, const char* folder)
    : platform_(&platform), path_(MarkerPath(platform, fileName, folder).FilePath()) {}

bool RunMarker::IsSet() const { return !path_.empty() && platform_->files->FileExists(path_.c_str()); }

int32_t RunMarker::Set() {
    if (path_.empty()) return kStoreWriteFailed;
    return ReplaceWholeFile(*platform_->files, path_.c_str(), kMarkerText) ? 0 : kStoreWriteFailed;
}

int32_t RunMarker::Clear() {
    if (!IsSet()) return 0;
    return platform_->files->RemoveFile(path_.c_str()) ? 0 : kStoreWriteFailed;
}

}  // namespace zov
