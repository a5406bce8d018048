// The edge of the desktop stores' tests: a platform whose files live in a
// file layer of the test's choosing (in memory unless told otherwise), a
// HotSync log to read the entries back, and a conduit log writing into it.
// The log's state is 1, so that no header line comes before the entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "handheld/sim_log.h"
#include "model/conduit_log.h"
#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/platform.h"

namespace zov::test {

// The folder the memory file layer serves as the user's folder.
constexpr char kMemoryUserFolder[] = "C:\\User\\";

class StoreFiles {
public:
    // Files in memory, in the folder kMemoryUserFolder.
    StoreFiles() : StoreFiles(nullptr, kMemoryUserFolder) {}
    // Files through `files` (not owned; null: the memory layer) in `folder`
    // (host form, ending with a backslash), which is created.
    StoreFiles(FileSystem* files, std::string userFolder)
        : platform(MakePlatform(files)), log(platform, nullptr, "ZOVDiet"), folder(std::move(userFolder)) {
        simLog.SetState(1);
        platform.files->CreateFolder(folder.c_str());
    }

    // The host-form path of a file in the folder.
    std::string Path(const std::string& name) const { return folder + name; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(ReplaceWholeFile(*platform.files, Path(name).c_str(), std::string(bytes.begin(), bytes.end())));
    }
    // The file's bytes; "missing" when it cannot be read.
    std::string Read(const std::string& name) {
        std::string bytes;
        return ReadWholeFile(*platform.files, Path(name).c_str(), &bytes) ? bytes : std::string("missing");
    }
    bool Exists(const std::string& name) { return platform.files->FileExists(Path(name).c_str()); }
    // The names of the files in the folder, sorted.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        platform.files->ListFolder(folder.c_str(), &names);
        return names;
    }
    const std::vector<handheld::SimLogEntry>& Entries() const { return simLog.Entries(); }

    MemoryFileSystem memory;
    handheld::SimLog simLog;
    Platform platform;
    ConduitLog log;
    std::string folder;  // host form, ending with a backslash

private:
    Platform MakePlatform(FileSystem* files) {
        Platform made = DefaultPlatform();
        made.files = files ? files : &memory;
        made.log = &simLog;
        return made;
    }
};

}  // namespace zov::test
