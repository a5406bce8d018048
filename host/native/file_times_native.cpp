// zovsync's file times: the file system's own, to the nanosecond.
#include <filesystem>

#include "host/file_changes.h"

namespace zov::host {

bool FileModificationTime(const std::string& path, int64_t* time) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(std::filesystem::path(path), error);
    if (error) return false;
    *time = static_cast<int64_t>(written.time_since_epoch().count());
    return true;
}

}  // namespace zov::host
