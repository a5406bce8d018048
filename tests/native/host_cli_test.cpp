// zovsync as a user runs it: its command line, exit statuses, the stored
// actions and the log it prints and keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>

#include "handheld/card_folder.h"
#include "platform/files.h"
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
        "sync --type 99",
        "sync --type -1",
        "sync --type 7",
        "sync --type=sideways",
        "sync --stats=yes",
        "sync --fast",
        "sync --handheld",
        "--quiet --verbose info",
        "help frobnicate",
        "help sync mirror",
        "--help frobnicate",
        "configure --action sideways",
        "configure --default",
        "info extra",
        "mirror",
        "mirror MemoDB extra",
        "mirror MemoDB --type x",
        "mirror MemoDB --side",
        "mirror MemoDB --side sideways",
        "mirror ThisDatabaseNameIsLongerThan31Bytes",
        "dump",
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

// The log's one line a run opens its entries with: date, time, user and
// command line.
// `text` with every date and time "YYYY-MM-DD hh:mm:ss" written as <WHEN>.
std::string WithoutTimes(const std::string& text) {
    const std::string shape = "0000-00-00 00:00:00";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool time = i + shape.size() <= text.size();
        for (size_t k = 0; time && k < shape.size(); ++k)
            time = shape[k] == '0' ? std::isdigit(static_cast<unsigned char>(text[i + k])) != 0 : text[i + k] == shape[k];
        if (time) {
            out += "<WHEN>";
            i += shape.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

TEST_F(HostCli, DoNothingRunLogsOnlyItsHeader) {
    test::CommandResult run = Zovsync(Folders() + "sync --stats --type nothing");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "changed: nothing\n") << "no log entry and no Sync Manager call";
    // The log, and the lock files of the folders the run held.
    EXPECT_EQ(test::ListFiles(desktop.path()), (std::vector<std::string>{".lock", "HotSync.log"}));
    EXPECT_EQ(test::ListFiles(handheld.path()), std::vector<std::string>{".lock"});
    const std::string log = test::ReadFile(desktop.path() / "HotSync.log");
    EXPECT_EQ(WithoutTimes(log), "-- <WHEN> UTC, user User: zovsync --handheld " + handheld.str() + " --user-folder " +
                                     desktop.str() + " sync --stats --type nothing\r\n");
}

TEST_F(HostCli, NextActionReturnsToTheDefaultAfterARun) {
    test::CommandResult run = Zovsync(Folders() + "configure --action nothing --default");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "stored: default nothing (6), next nothing (6)\nchanged: desktop/ZOVDietActions.txt (1 line)\n");
    run = Zovsync(Folders() + "configure --action desktop");
    EXPECT_EQ(run.output, "stored: default nothing (6), next desktop (2)\nchanged: desktop/ZOVDietActions.txt (1 line)\n");

    // An explicit type leaves the stored actions alone.
    ASSERT_EQ(Zovsync(Folders() + "sync --type 6").status, 0);
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t6\t2"), std::string::npos);

    // The copy to the desktop copies nothing, which fails the run; the next
    // action returns to the default all the same, as the desktop host does.
    ASSERT_EQ(Zovsync(Folders() + "sync").status, 1);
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

const char kUsageLine[] =
    "zovsync [--handheld DIR] [--user-folder DIR] [--user NAME] [--quiet] [--verbose] COMMAND [OPTIONS]\n";

// Each command with its --help entry, as README.md shows it.
struct CommandCase {
    const char* command;
    const char* entry;
};

const CommandCase kCommandCases[] = {
    {"sync",
     "  sync [--type N|NAME] [--stats] [--no-wait]\n"
     "                           one synchronisation, as the desktop host runs it: the action given, or the\n"
     "                           user's stored next action (write the report, load the lists, or nothing)\n"},
    {"configure",
     "  configure [--action report|handheld|desktop|nothing] [--default]\n"
     "                           choose what the next synchronisation does (and whether it stays the default);\n"
     "                           without --action, the settings dialog (a window in zovhost.exe, a question in\n"
     "                           the terminal in zovsync)\n"},
    {"mirror",
     "  mirror DBNAME [--type N|NAME] [--local FILE] [--side S]\n"
     "                           keep one handheld database and its desktop files in step, both ways\n"},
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
    {"list", "  list                     the handheld's databases and the desktop files the host knows of\n"},
    {"dump", "  dump DBNAME              a handheld database as readable text\n"},
    {"info", "  info                     the conduit's name, version and information answers\n"},
};
const char kHelpEntry[] =
    "  --help, -h, help COMMAND, --version\n"
    "                           this list; a command's options and what each value means; the version of zovsync\n"
    "                           and of the conduit\n";
const char kGlobalOptions[] =
    "global options, before or after the command:\n"
    "  --handheld DIR           the handheld folder (default ./handheld)\n"
    "  --user-folder DIR        the user's desktop folder (default ./desktop)\n"
    "  --user NAME              the HotSync user whose actions are stored and used (default User)\n"
    "  --quiet                  print errors only\n"
    "  --verbose                print the log's empty entries too\n";

// What zovsync with `args` writes to standard output alone.
std::string StandardOutputOf(const std::string& args) {
    return test::RunCommand("{ " + std::string(ZOV_ZOVSYNC) + " " + args + " 2>/dev/null; }").output;
}

// The exit status and what zovsync with `args` writes to standard error
// alone, its standard output going to `output`.
test::CommandResult StandardErrorOf(const std::string& args, const std::string& output = "/dev/null") {
    return test::RunCommand("{ " + std::string(ZOV_ZOVSYNC) + " " + args + " 2>&1 >" + output + "; }");
}

TEST_F(HostCli, HelpListsEveryCommandAsTheReadmeDoes) {
    std::string expected = kUsageLine;
    for (const CommandCase& c : kCommandCases) expected += c.entry;
    expected += kHelpEntry;
    for (const char* help : {"--help", "-h", "help"}) {
        test::CommandResult run = Zovsync(Folders() + help);
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.output, expected) << help;
    }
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
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());
}

// help sync: the options with what each does and every type by name and
// number, then the global options; the names work in any case.
TEST_F(HostCli, HelpOfACommandExplainsItsOptionsAndValues) {
    const std::string expected = std::string(kUsageLine) + kCommandCases[0].entry +
                                 "options:\n"
                                 "  --type N|NAME            the action to run in place of the user's stored next action\n"
                                 "                             report (0): write the diary report ZOVDiet.csv into the desktop folder\n"
                                 "                             1: the report, as report does\n"
                                 "                             desktop (2): offered by the dialog; this conduit copies nothing for it (exit status 1)\n"
                                 "                             handheld (3): load the food and exercise lists of ToHH/ZOVFoodDb.csv and ToHH/ZOVExerDb.csv onto the handheld\n"
                                 "                             nothing (6): do nothing\n"
                                 "  --stats                  one line per handheld call the run made, with its count\n"
                                 "  --no-wait                fail at once while another run holds the handheld folder, instead of waiting\n" +
                                 kGlobalOptions;
    for (const char* args : {"help sync", "sync --help", "sync -h", "--help sync", "sync --type 3 -h"}) {
        const test::CommandResult run = Zovsync(args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_EQ(run.output, expected) << args;
    }
    EXPECT_EQ(Zovsync(Folders() + "sync --type NOTHING").status, 0);
    EXPECT_EQ(Zovsync(Folders() + "sync --type=nothing").status, 0);
    // The global options also after the command.
    const test::CommandResult after = Zovsync("sync --type 6 " + Folders());
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_TRUE(std::filesystem::exists(desktop.path() / "HotSync.log"));
}

TEST_F(HostCli, VersionNamesTheHostAndTheConduit) {
    const test::CommandResult run = Zovsync("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "zovsync " ZOV_VERSION "\nconduit ZOVDiet 1.2 (version number 258)\n");
}

// A misspelt name gets the closest names, whatever their case; "--" ends
// the options, so that a name may start with a dash.
TEST_F(HostCli, MisspeltNamesGetSuggestions) {
    ASSERT_EQ(Zovsync(Folders() + "sample --days 1").status, 0);
    const struct {
        const char* args;
        int status;
        std::string line;
    } cases[] = {
        {"dump zovdietdb", 1,
         "zovsync: no database 'zovdietdb' in the handheld folder '" + handheld.str() +
             "' (did you mean ZOVDietDb?)\n"},
        {"dump ZOVDietD", 1,
         "zovsync: no database 'ZOVDietD' in the handheld folder '" + handheld.str() + "' (did you mean ZOVDietDb?)\n"},
        {"dump -- --ZOVDietDb", 1,
         "zovsync: no database '--ZOVDietDb' in the handheld folder '" + handheld.str() +
             "' (did you mean ZOVDietDb?)\n"},
        {"dump Elsewhere", 1, "zovsync: no database 'Elsewhere' in the handheld folder '" + handheld.str() + "'\n"},
        {"mirror ZOVDIETDB", 1,
         "zovsync: no database 'ZOVDIETDB' on the handheld or in the desktop folder; the handheld holds ZOVDietDb "
         "(did you mean ZOVDietDb?)\n"},
        {"snyc", 2, "zovsync: unknown command 'snyc' (did you mean sync?); zovsync --help lists the commands\n"},
        {"Dump ZOVDietDb", 2, "zovsync: unknown command 'Dump' (did you mean dump?); zovsync --help lists the commands\n"},
        {"sync --no-wiat", 2, "zovsync: unknown option for sync: '--no-wiat' (did you mean --no-wait?)\n"},
        {"sync --user-fodler x", 2, "zovsync: unknown option for sync: '--user-fodler' (did you mean --user-folder?)\n"},
        {"--handhled x info", 2, "zovsync: unknown option '--handhled' (did you mean --handheld?)\n"},
    };
    for (const auto& c : cases) {
        const test::CommandResult run = StandardErrorOf(Folders() + c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(run.output, c.line) << c.args;
    }
    // The diary under another case is no diary; the report names it.
    std::string renamed = test::ReadFile(handheld.path() / "ZOVDietDb.pdb");
    std::filesystem::remove(handheld.path() / "ZOVDietDb.pdb");
    renamed.replace(0, 9, "ZOVDIETDB");  // the name in the header
    test::WriteFile(handheld.path() / "ZOVDIETDB.pdb", renamed);
    const test::CommandResult run = StandardErrorOf(Folders() + "sync --type report");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: no diary ZOVDietDb in the handheld folder '" + handheld.str() +
                              "', so no report was written (did you mean ZOVDIETDB?)\n");
}

// list: each database with its kind, creator, type, records and last
// change, then the desktop files the host knows of.
TEST_F(HostCli, ListShowsTheHandheldAndTheDesktopFiles) {
    test::CommandResult run = Zovsync(Folders() + "list");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "handheld '" + handheld.str() + "':\n  no databases\ndesktop '" + desktop.str() +
                              "':\n  none of the files the host knows of\n");
    ASSERT_EQ(Zovsync(Folders() + "sample --days 2").status, 0);
    ASSERT_EQ(Zovsync(Folders() + "sync --type handheld").status, 0);
    run = Zovsync(Folders() + "list");
    EXPECT_EQ(run.status, 0);
    const std::string log = test::ReadFile(desktop.path() / "HotSync.log");
    const std::string logSize = std::to_string(log.size()) + " bytes";
    EXPECT_EQ(WithoutTimes(run.output),
              "handheld '" + handheld.str() + "':\n"
              "  name      kind    creator type records last change\n"
              "  ZOVDietDb records ZOV4    DATA 10      <WHEN>\n"
              "  ZOVExerDb records ZOV4    EXER 26      <WHEN>\n"
              "  ZOVFoodDb records ZOV4    fOOd 30      <WHEN>\n"
              "desktop '" + desktop.str() + "':\n"
              "  HotSync.log        the log of every run                            " + logSize +
              std::string(11 - logSize.size(), ' ') + "<WHEN>\n"
              "  ToHH/ZOVFoodDb.csv the food list a load copies to the handheld     1864 bytes <WHEN>\n"
              "  ToHH/ZOVExerDb.csv the exercise list a load copies to the handheld 851 bytes  <WHEN>\n");
}

// The log's text reaches the terminal and HotSync.log with its control
// characters escaped, and the paths the conduit names with one separator.
TEST_F(HostCli, LogTextIsEscapedAndItsPathsHaveOneSeparator) {
    test::WriteFile(desktop.path() / "ToHH" / "ZOVFoodDb.csv", std::string("bad\x01line\x1b[2J\r\n"));
    test::WriteFile(desktop.path() / "ToHH" / "ZOVExerDb.csv", "Categories\n1,Cardio\n\nCategory\n2,Run,Cardio,8\n");
    test::CommandResult run = Zovsync(Folders() + "sync --type handheld");
    EXPECT_EQ(run.status, 1);
    const std::string entry = "ZOVFoodDb.csv: Invalid category format 'bad\\x01line\\x1B[2J\\n'";
    EXPECT_NE(run.output.find("log 22 " + entry + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("zovsync: " + entry + "\n"), std::string::npos) << run.output;
    const std::string log = test::ReadFile(desktop.path() / "HotSync.log");
    EXPECT_NE(log.find("\r\n22\t" + entry + "\r\n20\tZOVDiet. 1 exercises copied to handheld.\r\n"), std::string::npos)
        << log;

    // A database name with an escape sequence, dumped.
    handheld::PdbFile odd;
    odd.name = "Odd\x1b[2J";
    std::string error;
    ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), handheld.str(), odd, &error)) << error;
    run = Zovsync(Folders() + "dump " + test::ShellQuote(odd.name));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("name:                Odd\\x1B[2J\n", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);

    ASSERT_EQ(Zovsync(Folders() + "sample --days 1 --force").status, 0);
    std::filesystem::create_directory(desktop.path() / "ZOVDiet.csv");
    run = StandardErrorOf(Folders() + "sync --type report");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: ZOVDiet: Cannot write file '" + desktop.str() + "/ZOVDiet.csv'.\n");
}

// Each failure exits 1 (a usage error 2) with one line on stderr saying
// why; each success exits 0 and says nothing there.
TEST_F(HostCli, ExitStatusSaysWhetherTheRunDidWhatWasAsked) {
    struct Case {
        const char* name;
        std::function<void()> prepare;  // after a sample diary and lists
        const char* args;
        int status;
        const char* stderrHas;  // "" for none
        const char* output = "/dev/null";
    };
    const auto remove = [this](const char* file) { return [this, file] { std::filesystem::remove(desktop.path() / file); }; };
    std::string longList = "Categories\n1,Cardio\n\nCategory\n";
    for (int i = 0; i <= 65535; ++i) longList += "2,Run\n";
    const std::vector<Case> cases = {
        {"report", [] {}, "sync --type report", 0, ""},
        {"lists", [] {}, "sync --type handheld", 0, ""},
        {"nothing", [] {}, "sync --type nothing", 0, ""},
        {"report into a folder", [this] { std::filesystem::create_directory(desktop.path() / "ZOVDiet.csv"); },
         "sync --type 0", 1, "Cannot write file"},
        {"no diary", [this] { std::filesystem::remove(handheld.path() / "ZOVDietDb.pdb"); }, "sync --type 1", 1,
         "no diary ZOVDietDb"},
        {"no chart without a diary", [this] { std::filesystem::remove(handheld.path() / "ZOVDietDb.pdb"); }, "chart",
         1, "no diary"},
        {"no lists", [this] { std::filesystem::remove_all(desktop.path() / "ToHH"); }, "sync --type 3", 1,
         "no lists to load"},
        {"one list missing", remove("ToHH/ZOVExerDb.csv"), "sync --type 3", 1, "no list to load from"},
        {"list too long", [&] { test::WriteFile(desktop.path() / "ToHH" / "ZOVExerDb.csv", longList); },
         "sync --type 3", 1, "more than 65535 items"},
        {"copy to the desktop", [] {}, "sync --type desktop", 1, "nothing copied"},
        {"output to a full disk", [] {}, "info", 1, "cannot write the output", "/dev/full"},
        {"help to a full disk", [] {}, "--help", 1, "cannot write the output", "/dev/full"},
        {"list", [] {}, "list", 0, ""},
        {"dump", [] {}, "dump ZOVDietDb", 0, ""},
        {"version", [] {}, "--version", 0, ""},
        {"unknown type", [] {}, "sync --type 4", 2, "unknown type '4'"},
        {"type out of range", [] {}, "sync --type 99", 2, "unknown type '99'"},
        {"side out of range", [] {}, "mirror ZOVDietDb --side 3", 2, "unknown side '3'"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(handheld.path());
        std::filesystem::remove_all(desktop.path());
        ASSERT_EQ(Zovsync(Folders() + "sample --days 2").status, 0);
        c.prepare();
        const test::CommandResult run = StandardErrorOf(Folders() + c.args, c.output);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output;
        if (*c.stderrHas) {
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.name << ": " << run.output;
            EXPECT_NE(run.output.find(c.stderrHas), std::string::npos) << c.name << ": " << run.output;
        } else {
            EXPECT_EQ(run.output, "") << c.name;
        }
    }
    // The list the handheld cannot hold left the old one in place.
    std::filesystem::remove_all(handheld.path());
    std::filesystem::remove_all(desktop.path());
    ASSERT_EQ(Zovsync(Folders() + "sample --days 2").status, 0);
    ASSERT_EQ(Zovsync(Folders() + "sync --type 3").status, 0);
    const std::string oldList = test::ReadFile(handheld.path() / "ZOVExerDb.pdb");
    test::WriteFile(desktop.path() / "ToHH" / "ZOVExerDb.csv", longList);
    EXPECT_EQ(Zovsync(Folders() + "sync --type 3").status, 1);
    EXPECT_EQ(test::ReadFile(handheld.path() / "ZOVExerDb.pdb"), oldList);
}

// --quiet prints errors only; a run that waits for another run's lock says
// so once, naming the folder.
TEST_F(HostCli, QuietRunsPrintErrorsOnlyAndWaitsAreSaid) {
    ASSERT_EQ(Zovsync(Folders() + "sample --days 2").status, 0);
    test::CommandResult run = Zovsync(Folders() + "--quiet sync --type report --stats");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    std::filesystem::remove(handheld.path() / "ZOVDietDb.pdb");
    run = Zovsync(Folders() + "sync --quiet --type report");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: no diary ZOVDietDb in the handheld folder '" + handheld.str() +
                              "', so no report was written\n");

    const std::string lockPath = (handheld.path() / handheld::kCardLockFileName).string();
    std::unique_ptr<FileLock> held = DefaultFileSystem()->LockFile(lockPath.c_str(), LockWait::kNoWait);
    ASSERT_TRUE(held);
    run = StandardErrorOf(Folders() + "sync --type nothing --no-wait");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: the handheld folder '" + handheld.str() +
                              "' is in use by another synchronisation\n");
    auto waiting = std::async(std::launch::async, [&] { return StandardErrorOf(Folders() + "sync --type nothing"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    held.reset();
    run = waiting.get();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "zovsync: waiting for the handheld folder '" + handheld.str() +
                              "', which another run is using\n");
}

// A handheld folder this user cannot write serves the commands that only
// read it; a load there fails saying why. As root, whom no permission
// stops, the runs are made as the user nobody.
TEST_F(HostCli, ReadOnlyHandheldFolderServesTheReportAndTheChart) {
    ASSERT_EQ(Zovsync(Folders() + "sample --days 2").status, 0);
    std::filesystem::remove(handheld.path() / handheld::kCardLockFileName);
    std::filesystem::remove(desktop.path() / ".lock");
    using std::filesystem::perms;
    std::filesystem::permissions(handheld.path(), perms::owner_read | perms::owner_exec | perms::group_read |
                                                      perms::group_exec | perms::others_read | perms::others_exec);
    std::filesystem::permissions(desktop.path(), perms::all);
    const std::string as = geteuid() == 0 ? "runuser -u nobody -- " : "";
    const auto run = [&](const std::string& args) {
        return test::RunCommand("{ " + as + ZOV_ZOVSYNC + " " + Folders() + args + " 2>&1 >/dev/null; }");
    };
    test::CommandResult result = run("sync --type report");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(desktop.path() / "ZOVDiet.csv"));
    result = run("chart");
    EXPECT_EQ(result.status, 0) << result.output;
    result = run("sync --type handheld");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "zovsync: cannot lock the handheld folder '" + handheld.str() +
                                 "': its lock file cannot be written there (is the folder read-only?)\n");
    EXPECT_EQ(test::ListFiles(handheld.path()), std::vector<std::string>{"ZOVDietDb.pdb"});
    std::filesystem::permissions(handheld.path(), perms::owner_all);
}

class HostCommand : public HostCli, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HostCommand, HelpShowsItsEntryAndRunsNothing) {
    const CommandCase& c = GetParam();
    const std::string expected = Zovsync(std::string("help ") + c.command).output;
    EXPECT_EQ(expected.rfind(kUsageLine + std::string(c.entry), 0), 0u) << expected;
    EXPECT_NE(expected.find(kGlobalOptions), std::string::npos) << expected;
    // Anywhere among the options, and before any check of the folders.
    for (const std::string& args : {std::string(c.command) + " --help", std::string(c.command) + " --bogus -h"}) {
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
    const std::string args = Folders() + c.command + " --frobnicate";
    test::CommandResult run = Zovsync(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "zovsync: unknown option for " + std::string(c.command) + ": '--frobnicate'\n");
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
