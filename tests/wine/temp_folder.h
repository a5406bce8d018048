// A fresh folder under the Windows temporary folder for one test, removed
// with everything in it when the test ends.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace zov::wine_tests {

class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        DWORD length = GetTempPathA(sizeof base, base);
        std::string root = length > 0 && length < sizeof base ? std::string(base, length) : std::string(".\\");
        for (unsigned attempt = 0; path_.empty() && attempt < 1000; ++attempt) {
            std::string candidate = root + "zov_wine_" + std::to_string(GetCurrentProcessId()) + "_" +
                                    std::to_string(counter_++);
            if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
        }
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    static inline unsigned counter_ = 0;
    std::string path_;
};

}  // namespace zov::wine_tests
