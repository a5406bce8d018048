// zovsync mirror end to end, with a memo database written, changed and read
// back by Debian's Perl Palm::Memo (an independent implementation of the
// handheld format) and the desktop file changed by a desktop-side editor of
// its own (tests/native/memo_tool.pl): records, categories and the
// application's data survive a round of changes on both sides. Each
// database keeps desktop files of its own, a run that would mix two
// databases changes nothing, and every failing run says why.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "handheld/card_folder.h"
#include "platform/files.h"
#include "tests/memo_database.h"
#include "tests/native/command_runner.h"
#include "tests/native/small_file_system.h"
#include "tests/test_support.h"

namespace zov {
namespace {

const std::string kTool = std::string(ZOV_SOURCE_DIR) + "/tests/native/memo_tool.pl";

class MirrorHost : public ::testing::Test {
protected:
    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(handheld.str()) +
                                " --user-folder " + test::ShellQuote(desktop.str()) + " " + args);
    }
    // The memo tool on a file; its output, a failure failing the test.
    std::string Tool(const std::string& command, const std::filesystem::path& file) {
        test::CommandResult run =
            test::RunCommand("perl " + test::ShellQuote(kTool) + " " + command + " " + test::ShellQuote(file.string()));
        EXPECT_EQ(run.status, 0) << command << ": " << run.output;
        return run.output;
    }
    std::filesystem::path Memo() const { return handheld.path() / "MemoDB.pdb"; }
    std::filesystem::path Desktop(const std::string& name = "Memo.DAT") const { return desktop.path() / name; }
    // MemoDB's own desktop file, and its backup copy.
    std::filesystem::path MemoDesktop(const char* extension = ".DAT") const {
        return desktop.path() / "MemoDB" / (std::string("GenericDB") + extension);
    }

    // A second memo-like database on the handheld: another name, creator
    // and records.
    void PutOtherDatabase(const std::string& name, uint32_t creator = 0x746F646F /* todo */) {
        handheld::PdbFile file = test::MemoFile({test::Memo(1, 0, "Water the plants"), test::Memo(2, 0, "Pay rent")});
        file.name = name;
        file.creator = creator;
        std::string error;
        ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), handheld.str(), file, &error)) << error;
    }

    // Every file in both folders with its bytes, lock files left out (a run
    // takes the folders' locks, which changes no file it reports).
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto* folder : {&handheld, &desktop}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder->path())) {
                if (entry.path().filename() == ".lock") continue;
                files[entry.path().string()] = entry.is_directory() ? "(folder)" : test::ReadFile(entry.path());
            }
        }
        return files;
    }
    std::string Log() const { return test::ReadFile(desktop.path() / "HotSync.log"); }

    // Empty folders, then the memo database mirrored once into its own
    // folder: where each case of a table starts.
    void StartOver() {
        for (const auto* folder : {&handheld, &desktop}) {
            std::filesystem::remove_all(folder->path());
            std::filesystem::create_directories(folder->path());
        }
        Tool("write-handheld", Memo());
        ASSERT_EQ(Zovsync("mirror MemoDB").status, 0);
    }

    test::TempDir handheld;
    test::TempDir desktop;
};

TEST_F(MirrorHost, MemoDatabaseSurvivesChangesOnBothSides) {
    Tool("write-handheld", Memo());
    test::CommandResult run = Zovsync("mirror MemoDB --local Memo.DAT");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "log 20 ZOVDiet\n"
              "changed: desktop/Memo.BAK (6 records), desktop/Memo.DAT (6 records), handheld/MemoDB.pdb (6 records)\n");
    const std::string first = Tool("dump-handheld", Memo());
    EXPECT_EQ(first,
              "category 0 0 Unfiled\n"
              "category 1 1 Business\n"
              "category 2 2 Personal\n"
              "appdata 000000000000\n"
              "memo 0 - Shopping list\\nbread\\nmilk\n"
              "memo 1 - Call the bank\n"
              "memo 1 - Quarterly report due\n"
              "memo 2 - Archive me\n"
              "memo 2 - Old note\n"
              "memo 2 p Door code 4711\n")
        << "mirrored, its modified flags cleared";
    EXPECT_EQ(Tool("dump-desktop", Desktop()), first);
    EXPECT_EQ(test::ReadFile(Desktop("Memo.BAK")), test::ReadFile(Desktop()));

    Tool("edit-handheld", Memo());
    Tool("edit-desktop", Desktop());
    run = Zovsync("mirror MemoDB --local Memo.DAT");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string both =
        "category 0 0 Unfiled\n"
        "category 1 1 Work\n"
        "category 2 2 Personal\n"
        "category 3 20 Travel\n"
        "appdata 000000000100\n"
        "memo 0 - Shopping list\\nbread\\nmilk\\neggs\n"
        "memo 1 - Call the bank before noon\n"
        "memo 1 - Quarterly report due\n"
        "memo 2 - Desktop memo\n"
        "memo 2 p Door code 4711\n"
        "memo 3 - Pack the passport\n";
    EXPECT_EQ(Tool("dump-handheld", Memo()), both) << "Palm::Memo still reads the handheld file";
    EXPECT_EQ(Tool("dump-desktop", Desktop()), both);
    // Deleted with the archive request on the handheld, where a deleted
    // record keeps no category.
    EXPECT_EQ(Tool("dump-desktop", Desktop("Unfiled.ARC")), "memo 0 - Archive me\n");

    // A further run has nothing to do.
    const std::string before = test::ReadFile(Desktop());
    ASSERT_EQ(Zovsync("mirror MemoDB --local Memo.DAT").status, 0);
    EXPECT_EQ(test::ReadFile(Desktop()), before);
    EXPECT_EQ(Tool("dump-handheld", Memo()), both);
}

// Without the handheld database, its type and creator come from the desktop
// file's header, and the copy to the handheld re-creates it.
TEST_F(MirrorHost, MissingHandheldDatabaseIsMadeFromTheDesktopFile) {
    Tool("write-handheld", Memo());
    ASSERT_EQ(Zovsync("mirror MemoDB").status, 0);
    EXPECT_TRUE(std::filesystem::exists(MemoDesktop()));
    const std::string mirrored = Tool("dump-handheld", Memo());
    std::filesystem::remove(Memo());
    ASSERT_EQ(Zovsync("mirror MemoDB --type 1").status, 0);
    EXPECT_EQ(Tool("dump-handheld", Memo()), mirrored);
    test::CommandResult dump = Zovsync("dump MemoDB");
    EXPECT_NE(dump.output.find("DATA"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("memo"), std::string::npos) << dump.output;
}

// Each database in a folder of its own, named so that any database name
// makes one folder: mirroring one never brings another's records in, on
// either side, run after run.
TEST_F(MirrorHost, TwoDatabasesNeverMixTheirRecords) {
    Tool("write-handheld", Memo());
    PutOtherDatabase("To Do/List.");
    const std::filesystem::path other = desktop.path() / "To Do%2FList%2E" / "GenericDB.DAT";
    for (int round = 0; round < 2; ++round) {
        test::CommandResult run = Zovsync("mirror MemoDB");
        ASSERT_EQ(run.status, 0) << run.output;
        run = Zovsync("mirror 'To Do/List.'");
        ASSERT_EQ(run.status, 0) << run.output;
        if (round == 0) {
            EXPECT_NE(run.output.find("changed: desktop/To Do%2FList%2E/GenericDB.BAK (2 records), "
                                      "desktop/To Do%2FList%2E/GenericDB.DAT (2 records)"),
                      std::string::npos)
                << run.output;
        }
    }
    const std::string memos = Tool("dump-handheld", Memo());
    EXPECT_EQ(memos.find("Water the plants"), std::string::npos) << memos;
    EXPECT_EQ(Tool("dump-desktop", MemoDesktop()), memos);
    EXPECT_EQ(Tool("dump-desktop", other),
              "category 0 0 Unfiled\ncategory 1 1 Business\ncategory 2 2 Personal\nappdata \n"
              "memo 0 - Pay rent\nmemo 0 - Water the plants\n");
    handheld::PdbFile file;
    std::string error;
    ASSERT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                           handheld.str(), "To Do/List.", &file, &error)) << error;
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(test::TextOf(file.records[0].data) + ", " + test::TextOf(file.records[1].data),
              "Water the plants, Pay rent");
    EXPECT_FALSE(std::filesystem::exists(Desktop("GenericDB.DAT")));
}

// A GenericDB.DAT from before the folders stays in use where it is for the
// database its header names; any other database gets its own folder.
TEST_F(MirrorHost, ALegacyDesktopFileOfTheDatabaseIsStillUsed) {
    Tool("write-handheld", Memo());
    ASSERT_EQ(Zovsync("mirror MemoDB --local GenericDB.DAT").status, 0);
    Tool("edit-handheld", Memo());
    test::CommandResult run = Zovsync("mirror MemoDB");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("changed: desktop/GenericDB.BAK (6 records), desktop/GenericDB.DAT (6 records), "
                              "desktop/Unfiled.ARC (1 record)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Tool("dump-desktop", Desktop("GenericDB.DAT")), Tool("dump-handheld", Memo()));
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "MemoDB"));

    const std::string legacy = test::ReadFile(Desktop("GenericDB.DAT"));
    PutOtherDatabase("ToDoDB");
    ASSERT_EQ(Zovsync("mirror ToDoDB").status, 0);
    EXPECT_TRUE(std::filesystem::exists(desktop.path() / "ToDoDB" / "GenericDB.DAT"));
    EXPECT_EQ(test::ReadFile(Desktop("GenericDB.DAT")), legacy);
}

// Runs that would mix two databases, or mirror one that exists nowhere: one
// line naming both sides, exit status 1, and not a file changed, the log
// included.
TEST_F(MirrorHost, ARunThatWouldMixDatabasesIsRefused) {
    struct Case {
        const char* name;
        std::function<void()> setUp;  // after StartOver and a second database, ToDoDB
        std::string args;
        std::string line;  // stderr, after "zovsync: "
    };
    const std::string memoFile = MemoDesktop().string();
    const std::string shared = Desktop("Shared.DAT").string();
    const std::vector<Case> cases = {
        {"a misspelt name", [] {}, "mirror MemoBD",
         "no database 'MemoBD' on the handheld or in the desktop folder; the handheld holds MemoDB, ToDoDB "
         "(did you mean MemoDB?)"},
        {"a name in the wrong case", [] {}, "mirror memodb",
         "no database 'memodb' on the handheld or in the desktop folder; the handheld holds MemoDB, ToDoDB "
         "(did you mean MemoDB?)"},
        {"a name nothing is close to", [] {}, "mirror Calendar",
         "no database 'Calendar' on the handheld or in the desktop folder; the handheld holds MemoDB, ToDoDB"},
        {"a local file of another database", [&] { ASSERT_EQ(Zovsync("mirror ToDoDB --local Shared.DAT").status, 0); },
         "mirror MemoDB --local Shared.DAT",
         "the desktop file '" + shared + "' holds the database 'ToDoDB' (creator 'todo', type 'DATA'), not the "
         "handheld's 'MemoDB' (creator 'memo', type 'DATA')"},
        {"the handheld database's creator changed", [&] { PutOtherDatabase("MemoDB", 0x41424344); }, "mirror MemoDB",
         "the desktop file '" + memoFile + "' holds the database 'MemoDB' (creator 'memo', type 'DATA'), not the "
         "handheld's 'MemoDB' (creator 'ABCD', type 'DATA')"},
        {"the desktop file copied from another database", [&] {
             ASSERT_EQ(Zovsync("mirror ToDoDB").status, 0);
             std::filesystem::copy_file(desktop.path() / "ToDoDB" / "GenericDB.DAT", MemoDesktop(),
                                        std::filesystem::copy_options::overwrite_existing);
         },
         "mirror MemoDB --type 3",
         "the desktop file '" + memoFile + "' holds the database 'ToDoDB' (creator 'todo', type 'DATA'), not the "
         "handheld's 'MemoDB' (creator 'memo', type 'DATA')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        PutOtherDatabase("ToDoDB");
        c.setUp();
        const std::map<std::string, std::string> before = Files();
        const test::CommandResult run = Zovsync(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "zovsync: " + c.line + "\nchanged: nothing\n");
        EXPECT_EQ(Files(), before);
    }
}

// An empty desktop file names no database: it is filled, not refused.
TEST_F(MirrorHost, AnEmptyDesktopFileIsFilled) {
    Tool("write-handheld", Memo());
    test::WriteFile(Desktop("Empty.DAT"), "");
    const test::CommandResult run = Zovsync("mirror MemoDB --local Empty.DAT");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Tool("dump-desktop", Desktop("Empty.DAT")), Tool("dump-handheld", Memo()));
}

// The synchronizer's empty log entries are shown, and kept in HotSync.log,
// only with --verbose.
TEST_F(MirrorHost, EmptyLogEntriesOnlyWithVerbose) {
    Tool("write-handheld", Memo());
    test::CommandResult run = Zovsync("--verbose mirror MemoDB --local Memo.DAT");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("log 19 \nlog 20 \nlog 19 \nlog 20 ZOVDiet\n", 0), 0u) << run.output;
    EXPECT_NE(Log().find("\r\n19\t\r\n20\t\r\n19\t\r\n20\tZOVDiet\r\n"), std::string::npos) << Log();
    run = Zovsync("mirror MemoDB --local Memo.DAT");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("log 19"), std::string::npos) << run.output;
}

// A database on neither side creates nothing, not even its folder.
TEST_F(MirrorHost, NothingToMirrorCreatesNothing) {
    const test::CommandResult run = Zovsync("mirror NoSuchDB");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "zovsync: no database 'NoSuchDB' on the handheld or in the desktop folder; the handheld holds no "
              "databases\nchanged: nothing\n");
    EXPECT_EQ(Files().size(), 0u);
}

TEST_F(MirrorHost, NumbersOutOfRangeAreUsageErrors) {
    Tool("write-handheld", Memo());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--type 9",
         "unknown type '9' for --type (fast (0), slow (1), desktop (2), handheld (3), 4, backup (5), nothing (6) or 7)"},
        {"--type -1",
         "unknown type '-1' for --type (fast (0), slow (1), desktop (2), handheld (3), 4, backup (5), nothing (6) or 7)"},
        {"--side 7", "unknown side '7' for --side (changed (0), handheld (1) or desktop (2))"},
        {"--side=-1", "unknown side '-1' for --side (changed (0), handheld (1) or desktop (2))"},
    };
    for (const auto& [args, line] : cases) {
        const test::CommandResult run = Zovsync("mirror MemoDB " + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.output, "zovsync: " + line + "\n");
    }
    EXPECT_EQ(test::ListFiles(desktop.path()), std::vector<std::string>{}) << "not even a lock file";
    EXPECT_EQ(test::ListFiles(handheld.path()), std::vector<std::string>{"MemoDB.pdb"});
}

// Why a run failed, for each way it can: one line on stderr, and the same
// text as the last entry of HotSync.log with the failure activity.
TEST_F(MirrorHost, EveryFailureSaysWhy) {
    struct Case {
        const char* name;
        // Run after StartOver; may hold something open for the run.
        std::function<std::shared_ptr<void>()> setUp;
        std::string args;
        std::string reason;
    };
    const auto truncate = [](const std::filesystem::path& path, size_t size) {
        test::WriteFile(path, test::ReadFile(path).substr(0, size));
    };
    const auto folderInstead = [](const std::filesystem::path& path) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    const std::string memo = MemoDesktop().string();
    const std::string backup = MemoDesktop(".BAK").string();
    const std::vector<Case> cases = {
        {"no desktop file for a copy to the handheld",
         [&] {
             std::filesystem::remove(MemoDesktop());
             return nullptr;
         },
         "mirror MemoDB --type 3", "the desktop file '" + memo + "' does not exist"},
        {"a damaged desktop file",
         [&] {
             truncate(MemoDesktop(), 50);
             return nullptr;
         },
         "mirror MemoDB", "the desktop file '" + memo + "' cannot be read or is damaged"},
        {"a damaged backup copy in a slow synchronisation",
         [&] {
             truncate(MemoDesktop(".BAK"), 300);
             return nullptr;
         },
         "mirror MemoDB --type 1", "the backup copy '" + backup + "' cannot be read or is damaged"},
        {"the desktop file held open by another program",
         [&]() -> std::shared_ptr<void> {
             return std::shared_ptr<BinaryFile>(DefaultFileSystem()->Open(memo.c_str(), OpenMode::kRead));
         },
         "mirror MemoDB", "the desktop file '" + memo + "' is in use by another program"},
        {"the backup copy held open by another program",
         [&]() -> std::shared_ptr<void> {
             return std::shared_ptr<BinaryFile>(DefaultFileSystem()->Open(backup.c_str(), OpenMode::kRead));
         },
         "mirror MemoDB", "the backup copy '" + backup + "' is in use by another program"},
        {"a folder in place of the desktop file",
         [&] {
             folderInstead(MemoDesktop());
             return nullptr;
         },
         "mirror MemoDB --type 2", "the desktop file '" + memo + "' cannot be written: a folder is in its place"},
        {"a folder in place of the backup copy",
         [&] {
             folderInstead(MemoDesktop(".BAK"));
             return nullptr;
         },
         "mirror MemoDB", "the backup copy '" + backup + "' cannot be written: a folder is in its place"},
        {"a folder in place of an archive",
         [&] {
             Tool("edit-handheld", Memo());  // deletes a memo of Unfiled for the archive
             std::filesystem::create_directory(desktop.path() / "MemoDB" / "Unfiled.ARC");
             return nullptr;
         },
         "mirror MemoDB",
         "the archive '" + (desktop.path() / "MemoDB" / "Unfiled.ARC").string() +
             "' cannot be written: a folder is in its place"},
        {"a file in place of the database's folder",
         [&] {
             std::filesystem::remove_all(desktop.path() / "MemoDB");
             test::WriteFile(desktop.path() / "MemoDB", "");
             return nullptr;
         },
         "mirror MemoDB", "cannot create the desktop folder '" + (desktop.path() / "MemoDB").string() + "'"},
        {"a damaged handheld database",
         [&] {
             truncate(Memo(), 100);
             return nullptr;
         },
         "mirror MemoDB", "the handheld database 'MemoDB' in '" + handheld.str() + "' is damaged and cannot be read"},
        {"a handheld database that cannot be read",
         [&] {
             folderInstead(Memo());
             return nullptr;
         },
         "mirror MemoDB",
         "the handheld database 'MemoDB' in '" + handheld.str() + "' cannot be read or written"},
        {"no handheld database for a copy to the desktop",
         [&] {
             std::filesystem::remove(Memo());
             return nullptr;
         },
         "mirror MemoDB --type 2", "the handheld has no database 'MemoDB'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        test::CommandResult run;
        {
            const std::shared_ptr<void> held = c.setUp();
            run = Zovsync(c.args);
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(("\n" + run.output).find("\nzovsync: " + c.reason + "\n"), std::string::npos) << run.output;
        const std::string log = Log();
        const std::string last = "22\t" + c.reason + "\r\n";
        EXPECT_TRUE(log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0)
            << log;
    }
}

// The desktop files on a disk of their own: a full one, then one that
// cannot be written at all (the database's folder is a link to it, so that
// the log beside it can still be appended to).
TEST_F(MirrorHost, AFullOrReadOnlyDiskSaysWhy) {
    test::SmallFileSystem small("16k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.error() << ")";
    Tool("write-handheld", Memo());
    std::filesystem::create_directory_symlink(small.folder(), desktop.path() / "MemoDB");
    const std::string folder = (desktop.path() / "MemoDB").string();
    test::WriteFile(small.folder() / "filler", std::string(12 * 1024, 'x'));

    test::CommandResult run = Zovsync("mirror MemoDB");
    EXPECT_EQ(run.status, 1);
    const std::string full = "cannot write the desktop files in '" + folder + "' (is the disk full?)";
    EXPECT_NE(("\n" + run.output).find("\nzovsync: " + full + "\n"), std::string::npos) << run.output;
    EXPECT_NE(Log().find("22\t" + full + "\r\n"), std::string::npos) << Log();

    std::filesystem::remove(small.folder() / "filler");
    std::filesystem::remove(small.folder() / ".lock");
    ASSERT_EQ(::mount(nullptr, small.folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    run = Zovsync("mirror MemoDB");
    EXPECT_EQ(run.status, 1);
    const std::string readOnly =
        "cannot lock the desktop folder '" + folder + "': its lock file cannot be created there (is the folder "
        "read-only?)";
    EXPECT_EQ(run.output, "zovsync: " + readOnly + "\nchanged: nothing\n");
    EXPECT_NE(Log().find("22\t" + readOnly + "\r\n"), std::string::npos) << Log();
}

}  // namespace
}  // namespace zov
