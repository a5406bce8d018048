#include "tests/test_support.h"

#include <cstdio>
#include <cstring>

#include "platform/current_platform.h"

namespace zov::test {

HandheldTest::HandheldTest()
    : handheld(std::make_unique<handheld::SimHandheld>(*DefaultFileSystem(), handheldDir.str())),
      platform(DefaultPlatform()),
      previousManager_(SetCurrentSyncManager(handheld.get())),
      previousLog_(SetCurrentHotSyncLog(&log)) {
    platform.syncManager = handheld.get();
    platform.log = &log;
}

Platform HandheldTest::With(SyncManager* manager) const {
    Platform changed = platform;
    changed.syncManager = manager;
    return changed;
}

HandheldTest::~HandheldTest() {
    SetCurrentSyncManager(previousManager_);
    SetCurrentHotSyncLog(previousLog_);
}

SyncSettings HandheldTest::Settings(int32_t syncType) const {
    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    settings.syncType = syncType;
    std::string folder = desktopDir.hostFolder();
    std::strncpy(settings.userFolder, folder.c_str(), sizeof settings.userFolder - 1);
    return settings;
}

MemoryHandheldTest::MemoryHandheldTest() : handheld(files, kHandheldFolder), platform(DefaultPlatform()) {
    memory.CreateFolder(kHandheldFolder);
    memory.CreateFolder("desktop/ToHH");
    platform.files = &files;
    platform.syncManager = &handheld;
    platform.log = &log;
}

SyncSettings MemoryHandheldTest::Settings(int32_t syncType) const {
    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    settings.syncType = syncType;
    std::snprintf(settings.userFolder, sizeof settings.userFolder, "%s\\", kDesktopFolder);
    return settings;
}

void MemoryHandheldTest::Put(const std::string& path, const std::string& bytes) {
    ReplaceWholeFile(memory, path.c_str(), bytes);
}

std::string MemoryHandheldTest::Get(const std::string& path) {
    std::string bytes;
    ReadWholeFile(memory, path.c_str(), &bytes);
    return bytes;
}

bool MemoryHandheldTest::Has(const std::string& path) { return memory.FileExists(path.c_str()); }

}  // namespace zov::test
