// Shared fixtures of the tests: a simulated handheld with its log and its
// folders, handed to the code under test in a Platform (and installed as
// the current instances for the tests that go through the exports), on the
// disk or in memory. The helpers that need no handheld are in
// tests/base_support.h, which this includes.
//
// The fixtures are the tests' edge to the simulated handheld: a layer's
// tests reach handheld/ through them only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "model/sync_record.h"
// windows.h, when a test included it first, names CopyFileA CopyFile; the
// file layer's CopyFile must keep its name (as platform/files.h says).
#ifdef CopyFile
#undef CopyFile
#endif
#include "platform/fault_files.h"
#include "platform/host_records.h"
#include "platform/memory_files.h"
#include "platform/platform.h"
#include "tests/base_support.h"

namespace zov::test {

// The record's data as text.
inline std::string DataText(const SyncRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.DataPointer()), record.DataSize());
}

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

// The same two folders in memory ("handheld" and "desktop", with
// "desktop/ToHH"), and the simulated handheld and its log over them, for
// fuzz targets and fault loops that must not touch the disk. The file
// layer is the fault decorator over a MemoryFileSystem, with no faults
// until a test asks for them. Nothing is installed as current.
class MemoryHandheldTest {
public:
    MemoryHandheldTest();

    // Settings for one run of `syncType` with the desktop folder.
    SyncSettings Settings(int32_t syncType) const;
    // Writes or reads one file (a path such as "desktop/ZOVDiet.csv") in
    // memory, past the fault decorator. Get gives "" for a missing file.
    void Put(const std::string& path, const std::string& bytes);
    std::string Get(const std::string& path);
    bool Has(const std::string& path);

    static constexpr const char* kHandheldFolder = "handheld";
    static constexpr const char* kDesktopFolder = "desktop";

    MemoryFileSystem memory;
    FaultFileSystem files{&memory};
    handheld::SimHandheld handheld;
    handheld::SimLog log;
    Platform platform;
};

}  // namespace zov::test
