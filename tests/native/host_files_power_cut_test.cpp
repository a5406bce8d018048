// The host's own files through a power cut: the machine stops after the
// Nth file operation of a change to the stored actions or of an append to
// HotSync.log (N = 1, 2, ... until the change completes), and the folder
// keeps only what was synced. Each file must then hold its old bytes or
// the new ones, and the next change must succeed on what was kept.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "host/action_store.h"
#include "host/desktop_files.h"
#include "platform/fault_files.h"
#include "platform/memory_files.h"

namespace zov {
namespace {

constexpr char kFolder[] = "desktop";

struct HostFileScenario {
    const char* name;
    const char* file;  // the one file it changes, in kFolder
    std::function<void(FileSystem&)> seed;
    std::function<bool(FileSystem&)> change;
    // What the file holds after `change` on a file that held `bytes`.
    std::function<std::string(const std::string& bytes)> changed;
};

std::string Read(FileSystem& files, const std::string& path) {
    std::string bytes;
    return ReadWholeFile(files, path.c_str(), &bytes) ? bytes : "(none)";
}

bool SetNext(FileSystem& files, const char* user, int32_t next) {
    return host::UpdateUserActions(files, kFolder, user, [next](host::UserActions* a) { a->nextAction = next; });
}

bool AppendTwo(FileSystem& files) {
    std::string error;
    return host::AppendHotSyncLog(files, kFolder, "", {{"ZOVDiet", 1}, {"a line", 22}}, &error);
}

const HostFileScenario kHostScenarios[] = {
    {"StoredActions", "ZOVDietActions.txt",
     [](FileSystem& files) {
         ASSERT_TRUE(SetNext(files, "Ann", 1));
         ASSERT_TRUE(SetNext(files, "Bob", 2));
     },
     [](FileSystem& files) { return SetNext(files, "Ann", 3); },
     // Setting the same action again changes nothing more.
     [](const std::string& bytes) {
         MemoryFileSystem scratch;
         scratch.CreateFolder(kFolder);
         ReplaceWholeFile(scratch, "desktop/ZOVDietActions.txt", bytes);
         SetNext(scratch, "Ann", 3);
         return Read(scratch, "desktop/ZOVDietActions.txt");
     }},
    {"Log", "HotSync.log", [](FileSystem& files) { ASSERT_TRUE(AppendTwo(files)); }, AppendTwo,
     [](const std::string& bytes) { return bytes + "1\tZOVDiet\r\n22\ta line\r\n"; }},
};

class HostFilesPowerCut : public ::testing::TestWithParam<HostFileScenario> {};

TEST_P(HostFilesPowerCut, EachCutLeavesTheOldOrTheNewFileAndTheNextChangeSucceeds) {
    const HostFileScenario& scenario = GetParam();
    const std::string path = std::string(kFolder) + "/" + scenario.file;
    int runs = 0;
    for (int n = 1; n < 10000; ++n) {
        MemoryFileSystem memory;
        FaultFileSystem files(&memory);
        memory.CreateFolder(kFolder);
        scenario.seed(memory);
        const std::string before = Read(memory, path);
        const std::string after = scenario.changed(before);
        ASSERT_NE(after, before);

        files.StopAfter(n, [&memory] { memory.CutPower(); });
        const bool done = scenario.change(files);
        ++runs;
        if (!files.Stopped()) {
            EXPECT_TRUE(done);
            EXPECT_EQ(Read(memory, path), after);
            break;
        }
        files.ClearFaults();
        const std::string kept = Read(memory, path);
        EXPECT_TRUE(kept == before || kept == after) << "cut after file operation " << n << ": " << kept;
        EXPECT_TRUE(scenario.change(files)) << "the change after a cut after file operation " << n;
        EXPECT_EQ(Read(memory, path), scenario.changed(kept)) << "cut after file operation " << n;
        if (HasFailure()) break;
    }
    std::cout << "power cut loop " << scenario.name << ": " << runs << " runs\n";
    RecordProperty("runs", runs);
}

INSTANTIATE_TEST_SUITE_P(HostFiles, HostFilesPowerCut, ::testing::ValuesIn(kHostScenarios),
                         [](const ::testing::TestParamInfo<HostFileScenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zov
