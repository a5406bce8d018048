// Shared fixtures of the tests: temporary folders and a simulated handheld
// with its log, handed to the code under test in a Platform (and installed
// as the current instances for the tests that go through the exports).
//
// The fixtures are the tests' edge to the simulated handheld: a layer's
// tests reach handheld/ through them only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "platform/host_records.h"
#include "platform/platform.h"

namespace zov::test {

// A fresh, empty folder removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // The folder in the host's form, ending with a backslash, as the
    // settings' userFolder wants it.
    std::string hostFolder() const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Lower-case hexadecimal of the bytes, two digits each.
std::string Hex(const uint8_t* bytes, size_t size);
inline std::string Hex(const std::vector<uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }

// The names of the files in `folder`, sorted.
std::vector<std::string> ListFiles(const std::filesystem::path& folder);

// A handheld folder and a desktop folder, and the simulated handheld and
// log: in `platform` (the build's defaults for everything else), and
// installed as current for the test's lifetime.
class HandheldTest {
public:
    HandheldTest();
    ~HandheldTest();

    // Settings for one run of `syncType` with the desktop folder.
    SyncSettings Settings(int32_t syncType) const;
    // The platform with `manager` (a decorator around the handheld,
    // typically) in place of the handheld.
    Platform With(SyncManager* manager) const;

    TempDir handheldDir;
    TempDir desktopDir;
    std::unique_ptr<handheld::SimHandheld> handheld;
    handheld::SimLog log;
    Platform platform;

private:
    SyncManager* previousManager_;
    HotSyncLog* previousLog_;
};

}  // namespace zov::test
