// zovsync as a user runs it: its command line, exit statuses, the stored
// actions and the log it prints and keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

// zovsync with `args`, its exit status and everything it printed.
test::CommandResult Zovsync(const std::string& args) {
    return test::RunCommand(std::string(ZOV_ZOVSYNC) + " " + args);
}

class HostCli : public ::testing::Test {
protected:
    std::string Folders() const {
        return "--handheld " + test::ShellQuote(handheld.str()) + " --user-folder " + test::ShellQuote(desktop.str()) + " ";
    }
    test::TempDir handheld;
    test::TempDir desktop;
};

TEST_F(HostCli, InfoAnswers) {
    test::CommandResult run = Zovsync("info");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "name: ZOVDiet\n"
              "version: 258\n"
              "info 0: ZOVDiet (result 0)\n"
              "info 1: 0x10000000 (result 0)\n"
              "info 2: 0x00000000 (result 0)\n");
}

TEST_F(HostCli, UsageErrorsChangeNothing) {
    const std::string missing = test::ShellQuote((handheld.path() / "absent").string());
    const char* cases[] = {
        "",
        "frobnicate",
        "--bogus info",
        "--handheld",
        "sync --type",
        "sync --type 12x",
        "sync --type 99999999999",
        "sync --fast",
        "configure --action sideways",
        "configure --default",
        "info extra",
        "mirror",
        "mirror MemoDB extra",
        "mirror MemoDB --type x",
        "mirror MemoDB --side",
        "mirror ThisDatabaseNameIsLongerThan31Bytes",
    };
    for (const char* args : cases) {
        test::CommandResult run = Zovsync(Folders() + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << args << ": " << run.output;
    }
    test::CommandResult run = Zovsync("--handheld " + missing + " --user-folder " + test::ShellQuote(desktop.str()) + " sync");
    EXPECT_EQ(run.status, 2);
    run = Zovsync("--handheld " + test::ShellQuote(handheld.str()) + " --user-folder " + missing + " configure --action report");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());
}

TEST_F(HostCli, DoNothingRunLeavesNoEntry) {
    for (const char* type : {"2", "6"}) {
        test::CommandResult run = Zovsync(Folders() + "sync --stats --type " + type);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "changed: nothing\n") << "no log entry and no Sync Manager call";
    }
    // The log, and the lock files of the folders the runs held.
    EXPECT_EQ(test::ListFiles(desktop.path()), (std::vector<std::string>{".lock", "HotSync.log"}));
    EXPECT_EQ(test::ListFiles(handheld.path()), std::vector<std::string>{".lock"});
    EXPECT_EQ(test::ReadFile(desktop.path() / "HotSync.log"), "");
}

TEST_F(HostCli, NextActionReturnsToTheDefaultAfterARun) {
    test::CommandResult run = Zovsync(Folders() + "configure --action nothing --default");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "stored: default 6, next 6\nchanged: desktop/ZOVDietActions.txt (1 line)\n");
    run = Zovsync(Folders() + "configure --action desktop");
    EXPECT_EQ(run.output, "stored: default 6, next 2\nchanged: desktop/ZOVDietActions.txt (1 line)\n");

    // An explicit type leaves the stored actions alone.
    ASSERT_EQ(Zovsync(Folders() + "sync --type 6").status, 0);
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t6\t2"), std::string::npos);

    ASSERT_EQ(Zovsync(Folders() + "sync").status, 0);
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t6\t6"), std::string::npos);

    // Each user keeps their own line.
    ASSERT_EQ(Zovsync(Folders() + "--user Runner42 configure --action handheld").status, 0);
    std::string stored = test::ReadFile(desktop.path() / "ZOVDietActions.txt");
    EXPECT_NE(stored.find("User\t6\t6\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Runner42\t0\t3\n"), std::string::npos) << stored;
}

TEST_F(HostCli, ConfigureWithoutAnAnswerKeepsTheActions) {
    ASSERT_EQ(Zovsync(Folders() + "configure --action handheld --default").status, 0);
    test::CommandResult run = Zovsync(Folders() + "configure");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t3\t3"), std::string::npos);
}

const char kUsageLine[] = "zovsync [--handheld DIR] [--user-folder DIR] [--user NAME] COMMAND [OPTIONS]\n";

// Each command with its --help entry, as README.md shows it.
struct CommandCase {
    const char* command;
    const char* entry;
};

const CommandCase kCommandCases[] = {
    {"sync",
     "  sync [--type N] [--stats] [--no-wait]\n"
     "                           one synchronisation: OpenConduit with a SyncSettings whose syncType is N,\n"
     "                           or the user's stored next action; userFolder = DIR plus a separator;\n"
     "                           waits while another run holds the handheld folder, or with --no-wait fails at once\n"},
    {"configure",
     "  configure [--action report|handheld|desktop|nothing] [--default]\n"
     "                           with --action: store that action for the user, as if the dialog had been\n"
     "                           answered so; without: run CfgConduit with the user's record, which shows\n"
     "                           the real dialog in zovhost.exe and asks the same question in the terminal\n"
     "                           in zovsync, and store what it returns\n"},
    {"mirror",
     "  mirror DBNAME [--type N] [--local FILE] [--side S]\n"
     "                           the generic two-way synchronizer (a plain RecordSyncer) for one handheld database\n"},
    {"sample",
     "  sample [--days N] [--force]\n"
     "                           a sample handheld diary and sample desktop CSV files, for the demo and benchmarks;\n"
     "                           refuses to overwrite existing files without --force\n"},
    {"chart",
     "  chart [--from DATE] [--to DATE] [--days N] [--out FILE]\n"
     "                           the diary as one self-contained HTML page of charts (default ZOVDiet.html in the\n"
     "                           desktop folder): weight and its trend, net calories, nutrients, exercise, week by week;\n"
     "                           from DATE to DATE (YYYY-MM-DD), or N days from --from or back from --to or the\n"
     "                           diary's last day; the whole diary without them\n"},
    {"lists",
     "  lists export|restore [--out DIR] [--force]\n"
     "                           export: the handheld's food and exercise lists as the files a load reads (into ToHH\n"
     "                           in the desktop folder, or DIR; --force overwrites them); restore: the lists the last\n"
     "                           load replaced, kept in the desktop folder's Backup folder, put back on the handheld\n"},
    {"dump", "  dump DBNAME              a handheld database as readable text\n"},
    {"info", "  info                     the conduit's name, version and information answers\n"},
};
const char kHelpEntry[] = "  --help, COMMAND --help   from the one command table that also drives option parsing\n";

// What zovsync with `args` writes to standard output alone.
std::string StandardOutputOf(const std::string& args) {
    return test::RunCommand("{ " + std::string(ZOV_ZOVSYNC) + " " + args + " 2>/dev/null; }").output;
}

TEST_F(HostCli, HelpListsEveryCommandAsTheReadmeDoes) {
    std::string expected = kUsageLine;
    for (const CommandCase& c : kCommandCases) expected += c.entry;
    expected += kHelpEntry;
    test::CommandResult run = Zovsync(Folders() + "--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(Zovsync("--help").output, expected) << "no folder needed";

    const std::string readme = test::ReadFile(std::string(ZOV_SOURCE_DIR) + "/README.md");
    EXPECT_NE(readme.find("    " + std::string(kUsageLine)), std::string::npos) << "README.md shows the usage line";
    // README.md shows the entries indented as a code block.
    auto indented = [](const std::string& text) {
        std::string out;
        size_t from = 0;
        while (from < text.size()) {
            const size_t end = text.find('\n', from);
            out += "    " + text.substr(from, end - from + 1);
            from = end + 1;
        }
        return out;
    };
    for (const CommandCase& c : kCommandCases)
        EXPECT_NE(readme.find(indented(c.entry)), std::string::npos) << "README.md shows " << c.command;
    EXPECT_NE(readme.find(indented(kHelpEntry)), std::string::npos);

    run = Zovsync(Folders() + "--help sync");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());
}

class HostCommand : public HostCli, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HostCommand, HelpShowsItsEntryAndRunsNothing) {
    const CommandCase& c = GetParam();
    const std::string expected = kUsageLine + std::string(c.entry);
    // Anywhere among the options, and before any check of the folders.
    for (const std::string& args : {std::string(c.command) + " --help", std::string(c.command) + " --help --bogus"}) {
        test::CommandResult run = Zovsync(Folders() + args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_EQ(run.output, expected) << args;
    }
    const std::string missing = test::ShellQuote((handheld.path() / "absent").string());
    EXPECT_EQ(StandardOutputOf("--handheld " + missing + " --user-folder " + missing + " " + c.command + " --help"),
              expected);
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());
}

TEST_P(HostCommand, UnknownOptionIsOneLineOnStandardError) {
    const CommandCase& c = GetParam();
    const std::string args = Folders() + c.command + " --bogus";
    test::CommandResult run = Zovsync(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "zovsync: unknown option for " + std::string(c.command) + ": '--bogus'\n");
    EXPECT_EQ(StandardOutputOf(args), "") << "the message goes to standard error";
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, HostCommand, ::testing::ValuesIn(kCommandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             return std::string(info.param.command);
                         });

}  // namespace
}  // namespace zov
