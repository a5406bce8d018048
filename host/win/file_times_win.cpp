// zovhost.exe's file metadata: Windows' own, the modification time in
// 100-nanosecond steps (the C runtime's stat, behind std::filesystem here,
// tells whole seconds only). The identity is left 0: the size and the time
// tell a run's writes, and the file's index would take opening each file.
#include <windows.h>

#include "host/file_changes.h"

namespace zov::host {

bool ReadFileMetadata(const std::string& path, FileMetadata* metadata) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    metadata->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    metadata->modified = static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                              data.ftLastWriteTime.dwLowDateTime);
    metadata->device = 0;
    metadata->identity = 0;
    return true;
}

bool ReadFileSharedInPieces(const std::string& path, const std::function<bool(const char*, size_t)>& piece) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0 && piece(buffer, got)) {
    }
    CloseHandle(file);
    return ok;
}

}  // namespace zov::host
