#include "tests/test_support.h"

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/current_platform.h"

namespace zov::test {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        std::ostringstream name;
        name << "zovtest-" << stamp << "-" << counter++;
        path_ = std::filesystem::temp_directory_path() / name.str();
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string TempDir::hostFolder() const {
    std::string folder = path_.string();
    for (char& c : folder)
        if (c == '/') c = '\\';
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Hex(const uint8_t* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::vector<std::string> ListFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

ScopedLocale::ScopedLocale(const std::vector<const char*>& names) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous ? previous : "C";
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name)) {
            name_ = name;
            break;
        }
    }
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

const std::vector<DecimalCommaLocale>& DecimalCommaLocales() {
    static const std::vector<DecimalCommaLocale> locales = {
        {"German", {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"}},
        {"French", {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR", "French_France.1252"}},
    };
    return locales;
}

std::string RuntimeDecimal() {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    return text;
}

}  // namespace zov::test
