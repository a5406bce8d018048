// A file system of a few kilobytes of its own (a tmpfs), mounted on a fresh
// folder for as long as the object lives: a disk that really fills up.
// Mounting needs root; where the machine does not allow it, mounted() is
// false and error() says why.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace zov::test {

class SmallFileSystem {
public:
    // `size` as tmpfs takes it ("16k", "256k").
    explicit SmallFileSystem(const char* size) : folder_(dir_.path() / "small") {
        std::filesystem::create_directory(folder_);
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    TempDir dir_;
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace zov::test
