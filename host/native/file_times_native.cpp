// zovsync's file times: the file system's own, to the nanosecond; and its
// reads of whole files, which on POSIX never stand in a rename's way.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/file_changes.h"

namespace zov::host {

bool FileModificationTime(const std::string& path, int64_t* time) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(std::filesystem::path(path), error);
    if (error) return false;
    *time = static_cast<int64_t>(written.time_since_epoch().count());
    return true;
}

bool ReadFileShared(const std::string& path, std::string* bytes) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace zov::host
