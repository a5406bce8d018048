// Replaced files survive a power cut: the system calls of real runs
// (strace) show, for every file renamed over another, its data synced
// before the rename and its folder synced after it. Without the first a
// journaling file system may keep the new name with no data; without the
// second, lose the rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

const std::string kTool = std::string(ZOV_SOURCE_DIR) + "/tests/native/memo_tool.pl";

// What a trace tells about one run, in order.
struct Trace {
    struct Sync {
        size_t at;
        std::string path;  // of the descriptor synced: a file or a folder
    };
    struct Rename {
        size_t at;
        std::string from;
        std::string to;
    };
    std::vector<Sync> syncs;
    std::vector<Rename> renames;
};

// The quoted arguments of a traced call, in order (paths here have no
// quotes or escapes of their own).
std::vector<std::string> QuotedArguments(const std::string& line) {
    std::vector<std::string> quoted;
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
        const size_t close = line.find('"', open + 1);
        if (close == std::string::npos) break;
        quoted.push_back(line.substr(open + 1, close - open - 1));
        open = close;
    }
    return quoted;
}

// Reads strace's output (-y: descriptors with their paths). Only calls
// that succeeded count.
Trace ParseTrace(const std::string& text) {
    Trace trace;
    std::istringstream lines(text);
    std::string line;
    for (size_t at = 0; std::getline(lines, line); ++at) {
        // strace pads a short call out to a column before its result.
        const size_t result = line.rfind(" = ");
        if (result == std::string::npos || line.compare(result, std::string::npos, " = 0") != 0) continue;
        const size_t call = line.find_first_of("fr", line.find(' '));
        if (call == std::string::npos) continue;
        const std::string name = line.substr(call, line.find('(', call) - call);
        if (name == "fsync" || name == "fdatasync") {
            const size_t open = line.find('<', call);
            const size_t close = line.find(">)", open);
            if (open != std::string::npos && close != std::string::npos)
                trace.syncs.push_back({at, line.substr(open + 1, close - open - 1)});
        } else if (name == "rename" || name == "renameat" || name == "renameat2") {
            const std::vector<std::string> paths = QuotedArguments(line);
            if (paths.size() >= 2) trace.renames.push_back({at, paths[0], paths[1]});
        }
    }
    return trace;
}

// "" when every rename in `trace` has a sync of its source before it and of
// its destination's folder after it; else what is missing.
std::string EveryRenameDurable(const Trace& trace) {
    std::string problems;
    for (const Trace::Rename& rename : trace.renames) {
        const std::string folder = std::filesystem::path(rename.to).parent_path().string();
        bool dataSynced = false, folderSynced = false;
        for (const Trace::Sync& sync : trace.syncs) {
            if (sync.at < rename.at && sync.path == rename.from) dataSynced = true;
            if (sync.at > rename.at && sync.path == folder) folderSynced = true;
        }
        if (!dataSynced) problems += rename.to + ": no sync of " + rename.from + " before its rename\n";
        if (!folderSynced) problems += rename.to + ": no sync of " + folder + " after the rename\n";
    }
    return problems;
}

class DurableReplace : public ::testing::Test {
protected:
    void SetUp() override {
        const test::CommandResult probe = test::RunCommand("strace -f -o /dev/null true");
        // The test command installs strace: a machine where it cannot trace
        // fails the test rather than pass it unchecked.
        ASSERT_EQ(probe.status, 0) << "strace cannot trace here: " << probe.output;
        std::filesystem::create_directories(handheld);
        std::filesystem::create_directories(desktop);
    }

    std::string Args(const std::string& args) const {
        return " --handheld " + test::ShellQuote(handheld.string()) + " --user-folder " +
               test::ShellQuote(desktop.string()) + " " + args;
    }
    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + Args(args));
    }
    // A traced run: its syncs and renames. Fails the test when the run does.
    Trace Traced(const std::string& args) {
        const std::filesystem::path out = root / "trace.txt";
        // The leak checker of a sanitizer build cannot work under ptrace.
        const test::CommandResult run =
            test::RunCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                             "strace -f -y -qq -e trace=fsync,fdatasync,rename,renameat,renameat2 -o " +
                             test::ShellQuote(out.string()) + " " + ZOV_ZOVSYNC + Args(args));
        EXPECT_EQ(run.status, 0) << args << "\n" << run.output;
        return ParseTrace(test::ReadFile(out));
    }
    // The files a trace renamed over, by path.
    static std::set<std::string> Replaced(const Trace& trace) {
        std::set<std::string> paths;
        for (const Trace::Rename& rename : trace.renames) paths.insert(rename.to);
        return paths;
    }

    test::TempDir dir;
    // strace names descriptors by their real paths.
    const std::filesystem::path root = std::filesystem::canonical(dir.path());
    const std::filesystem::path handheld = root / "handheld";
    const std::filesystem::path desktop = root / "desktop";
};

TEST_F(DurableReplace, EveryReplacedFileIsSyncedBeforeItsRenameAndItsFolderAfter) {
    ASSERT_EQ(Zovsync("sample --days 3").status, 0);
    ASSERT_EQ(test::RunCommand("perl " + test::ShellQuote(kTool) + " write-handheld " +
                               test::ShellQuote((handheld / "MemoDB.pdb").string()))
                  .status,
              0);
    ASSERT_EQ(Zovsync("mirror MemoDB").status, 0);
    ASSERT_EQ(test::RunCommand("perl " + test::ShellQuote(kTool) + " edit-handheld " +
                               test::ShellQuote((handheld / "MemoDB.pdb").string()))
                  .status,
              0);

    const struct {
        const char* args;
        std::vector<std::filesystem::path> replaced;  // at least these
    } kRuns[] = {
        {"sync --type 0", {desktop / "ZOVDiet.csv"}},
        {"sync --type 3", {handheld / "ZOVFoodDb.pdb", handheld / "ZOVExerDb.pdb", desktop / "HotSync.log"}},
        {"configure --action report", {desktop / "ZOVDietActions.txt"}},
        {"mirror MemoDB",
         {handheld / "MemoDB.pdb", desktop / "MemoDB" / "GenericDB.DAT", desktop / "MemoDB" / "GenericDB.BAK",
          desktop / "HotSync.log"}},
    };
    for (const auto& run : kRuns) {
        SCOPED_TRACE(run.args);
        const Trace trace = Traced(run.args);
        const std::set<std::string> replaced = Replaced(trace);
        for (const std::filesystem::path& path : run.replaced)
            EXPECT_TRUE(replaced.count(path.string())) << path << " was not replaced";
        EXPECT_EQ(EveryRenameDurable(trace), "");
    }
}

// The checker itself: a rename without either sync is caught.
TEST(DurableReplaceTrace, FindsAMissingSyncOnEitherSide) {
    const std::string synced =
        "1 fdatasync(4</d/~1-1.tmp>) = 0\n"
        "1 rename(\"/d/~1-1.tmp\", \"/d/a.csv\") = 0\n"
        "1 fsync(4</d>)                     = 0\n";
    EXPECT_EQ(EveryRenameDurable(ParseTrace(synced)), "");
    EXPECT_NE(EveryRenameDurable(ParseTrace("1 rename(\"/d/~1-1.tmp\", \"/d/a.csv\") = 0\n1 fsync(4</d>) = 0\n")), "");
    EXPECT_NE(EveryRenameDurable(ParseTrace("1 fdatasync(4</d/~1-1.tmp>) = 0\n1 rename(\"/d/~1-1.tmp\", \"/d/a.csv\") = 0\n")),
              "");
    // A failed sync does not count, nor one of the folder before the rename.
    EXPECT_NE(EveryRenameDurable(ParseTrace("1 fdatasync(4</d/~1-1.tmp>) = -1 EIO (Input/output error)\n"
                                            "1 rename(\"/d/~1-1.tmp\", \"/d/a.csv\") = 0\n1 fsync(4</d>) = 0\n")),
              "");
    EXPECT_NE(EveryRenameDurable(ParseTrace("1 fdatasync(4</d/~1-1.tmp>) = 0\n1 fsync(4</d>) = 0\n"
                                            "1 rename(\"/d/~1-1.tmp\", \"/d/a.csv\") = 0\n")),
              "");
}

}  // namespace
}  // namespace zov
