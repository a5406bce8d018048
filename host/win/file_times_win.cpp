// zovhost.exe's file times: Windows' own, in 100-nanosecond steps (the C
// runtime's stat, behind std::filesystem here, tells whole seconds only).
#include <windows.h>

#include "host/file_changes.h"

namespace zov::host {

bool FileModificationTime(const std::string& path, int64_t* time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *time = static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                 data.ftLastWriteTime.dwLowDateTime);
    return true;
}

}  // namespace zov::host
