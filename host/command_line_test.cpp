// The command line as a table: what the parser takes and refuses, and the
// help it writes, for a small command of every option kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line.h"

namespace zov::host {
namespace {

constexpr TextHandle kUser{"--user"};
constexpr FlagHandle kQuiet{"--quiet"};
constexpr NumberHandle kType{"--type"};
constexpr NumberHandle kDays{"--days"};
constexpr TextHandle kOut{"--out"};
constexpr ChoiceHandle kAction{"--action"};
constexpr FlagHandle kStats{"--stats"};

const std::vector<OptionSpec> kGlobals = {
    TextOption(kUser, "NAME").Explained("the user"),
    Flag(kQuiet).Explained("errors only"),
};

CommandSpec Command() {
    return {"load",
            {NumberOption(kType, "N|NAME", {{"report", 0, "the report"}, {"", 1, "as report"}, {"handheld", 3, "the lists"}})
                 .Explained("what to run"),
             NumberOption(kDays, "N", 0, 10).Explained("how many days"),
             TextOption(kOut, "FILE"),
             ChoiceOption(kAction, {"report", "nothing"}),
             Flag(kStats)},
            {"DBNAME"},
            "load needs one database name",
            {"loads one database"},
            {}};
}

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    ParseOutcome outcome;
    std::string error;  // for kUsageError
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, RefusesWithOneClearLine) {
    const ParseCase& c = GetParam();
    ParsedOptions parsed;
    ParsedOptions globals;
    std::string error;
    EXPECT_EQ(CommandLineParser::ParseCommand(Command(), kGlobals, c.args, &parsed, &globals, &error), c.outcome);
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"Parsed", {"Db", "--type", "report", "--days=3", "--stats"}, ParseOutcome::kParsed, ""},
        ParseCase{"HelpWinsOverAnError", {"--bogus", "-h"}, ParseOutcome::kHelp, ""},
        ParseCase{"HelpAfterDashDashIsAnOperand", {"--", "-h"}, ParseOutcome::kParsed, ""},
        ParseCase{"UnknownValue", {"Db", "--type", "2"}, ParseOutcome::kUsageError,
                  "unknown type '2' for --type (report (0), 1 or handheld (3))"},
        ParseCase{"UnknownName", {"Db", "--type=desktop"}, ParseOutcome::kUsageError,
                  "unknown type 'desktop' for --type (report (0), 1 or handheld (3))"},
        ParseCase{"ValueMissing", {"Db", "--type"}, ParseOutcome::kUsageError,
                  "--type needs report (0), 1 or handheld (3)"},
        ParseCase{"OutOfRange", {"Db", "--days", "11"}, ParseOutcome::kUsageError, "bad number for --days: '11' (0 to 10)"},
        ParseCase{"FlagWithAValue", {"Db", "--stats=yes"}, ParseOutcome::kUsageError, "--stats takes no value"},
        ParseCase{"TextMissing", {"Db", "--out"}, ParseOutcome::kUsageError, "--out needs a value"},
        ParseCase{"UnknownChoice", {"Db", "--action", "all"}, ParseOutcome::kUsageError,
                  "unknown action 'all' (report or nothing)"},
        ParseCase{"Misspelt", {"Db", "--stat"}, ParseOutcome::kUsageError,
                  "unknown option for load: '--stat' (did you mean --stats?)"},
        ParseCase{"MisspeltGlobal", {"Db", "--usr", "x"}, ParseOutcome::kUsageError,
                  "unknown option for load: '--usr' (did you mean --user?)"},
        ParseCase{"EmptyName", {"Db", "--type="}, ParseOutcome::kUsageError,
                  "unknown type '' for --type (report (0), 1 or handheld (3))"},
        ParseCase{"NotANumber", {"Db", "--days", "1x"}, ParseOutcome::kUsageError, "bad number for --days: '1x' (0 to 10)"},
        ParseCase{"PastThirtyTwoBits", {"Db", "--days=99999999999"}, ParseOutcome::kUsageError,
                  "bad number for --days: '99999999999' (0 to 10)"},
        ParseCase{"BelowTheRange", {"Db", "--days=-1"}, ParseOutcome::kUsageError, "bad number for --days: '-1' (0 to 10)"},
        ParseCase{"ChoiceMissing", {"Db", "--action"}, ParseOutcome::kUsageError, "--action needs report or nothing"},
        ParseCase{"GlobalValueMissing", {"Db", "--user"}, ParseOutcome::kUsageError, "--user needs a value"},
        ParseCase{"GlobalFlagWithAValue", {"Db", "--quiet=1"}, ParseOutcome::kUsageError, "--quiet takes no value"},
        ParseCase{"NoOperand", {"--stats"}, ParseOutcome::kUsageError, "load needs one database name"},
        ParseCase{"TwoOperands", {"A", "B"}, ParseOutcome::kUsageError, "load needs one database name"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, TakesNamesInAnyCaseValuesAfterEqualsAndGlobalsAfterTheCommand) {
    ParsedOptions parsed;
    ParsedOptions globals;
    std::string error;
    ASSERT_EQ(CommandLineParser::ParseCommand(Command(), kGlobals,
                                              {"--type=HANDHELD", "--user", "Ann", "--out=a=b", "--", "--Db"}, &parsed,
                                              &globals, &error),
              ParseOutcome::kParsed)
        << error;
    EXPECT_EQ(parsed.Get(kType), 3);
    EXPECT_EQ(parsed.Get(kOut), "a=b");
    EXPECT_EQ(parsed.operands, std::vector<std::string>{"--Db"});
    EXPECT_EQ(globals.Get(kUser), "Ann");
    EXPECT_EQ(parsed.Get(kDays), std::nullopt) << "not given";
    EXPECT_FALSE(parsed.Get(kStats));
    EXPECT_EQ(parsed.Get(kAction), std::nullopt);

    ParsedOptions numbered;
    ASSERT_EQ(CommandLineParser::ParseCommand(Command(), kGlobals, {"Db", "--type", "1"}, &numbered, &globals, &error),
              ParseOutcome::kParsed);
    EXPECT_EQ(numbered.Get(kType), 1) << "a number without a name";
}

TEST(CommandLine, ValuesAreTakenAsGivenAndTheLastOneCounts) {
    ParsedOptions parsed;
    ParsedOptions globals;
    std::string error;
    ASSERT_EQ(CommandLineParser::ParseCommand(Command(), kGlobals,
                                              {"--out=", "Db", "--days", "2", "--action=nothing", "--days=4", "--stats",
                                               "--user", "-x", "--quiet"},
                                              &parsed, &globals, &error),
              ParseOutcome::kParsed)
        << error;
    EXPECT_EQ(parsed.Get(kOut), "") << "given, and empty: not the same as not given";
    EXPECT_EQ(parsed.Get(kDays), 4);
    EXPECT_EQ(parsed.Get(kAction), "nothing");
    EXPECT_TRUE(parsed.Get(kStats));
    EXPECT_EQ(globals.Get(kUser), "-x") << "a value may start with a dash";
    EXPECT_TRUE(globals.Get(kQuiet));
    EXPECT_EQ(parsed.operands, std::vector<std::string>{"Db"});
}

TEST(CommandLine, AfterDashDashEveryArgumentIsAnOperand) {
    const CommandSpec bare = {"info", {Flag(kStats)}, {}, "", {"answers"}, {}};
    ParsedOptions parsed;
    ParsedOptions globals;
    std::string error;
    EXPECT_EQ(CommandLineParser::ParseCommand(bare, kGlobals, {"--stats", "--", "--stats"}, &parsed, &globals, &error),
              ParseOutcome::kUsageError);
    EXPECT_EQ(error, "info takes no operand: '--stats'");
    EXPECT_EQ(CommandLineParser::ParseCommand(bare, kGlobals, {"now"}, &parsed, &globals, &error),
              ParseOutcome::kUsageError);
    EXPECT_EQ(error, "info takes no operand: 'now'");

    ParsedOptions operands;
    ASSERT_EQ(CommandLineParser::ParseCommand(Command(), kGlobals, {"--stats", "--", "--days=3"}, &operands, &globals,
                                              &error),
              ParseOutcome::kParsed);
    EXPECT_EQ(operands.operands, std::vector<std::string>{"--days=3"});
    EXPECT_EQ(operands.Get(kDays), std::nullopt);
}

// Options are found by their handles, not their names: two commands' --type
// are two options, and asking a command line for an option its table does
// not hold is a mistake in the program that stops it at once.
TEST(CommandLineDeathTest, AnOptionOfAnotherTableStopsTheProgram) {
    static constexpr NumberHandle kOtherType{"--type"};
    const CommandSpec other = {"other", {NumberOption(kOtherType, "N", 0, 9)}, {}, "", {"another"}, {}};
    ParsedOptions parsed;
    ParsedOptions globals;
    std::string error;
    ASSERT_EQ(CommandLineParser::ParseCommand(other, kGlobals, {"--type", "7", "--user=Ann"}, &parsed, &globals, &error),
              ParseOutcome::kParsed);
    EXPECT_EQ(parsed.Get(kOtherType), 7);
    EXPECT_EQ(globals.Get(kUser), "Ann");
    EXPECT_DEATH(parsed.Get(kType), "the option --type is asked of a command line that does not take it");
    EXPECT_DEATH(parsed.Get(kUser), "the option --user is asked");
    EXPECT_DEATH(globals.Get(kOtherType), "the option --type is asked");
}

TEST(CommandLine, GlobalOptionsStopAtTheCommandOrAtDashDash) {
    const struct {
        std::vector<std::string> args;
        ParseOutcome outcome;
        size_t next;
    } cases[] = {
        {{"--user=Bo", "load", "--quiet"}, ParseOutcome::kParsed, 1},
        {{"--", "--odd"}, ParseOutcome::kParsed, 1},
        {{"--quiet", "--version", "load"}, ParseOutcome::kVersion, 2},
        {{"-h", "load"}, ParseOutcome::kHelp, 1},
        {{"-", "load"}, ParseOutcome::kParsed, 0},  // a lone dash is no option: the command
    };
    for (const auto& c : cases) {
        ParsedOptions parsed;
        size_t next = 99;
        std::string error;
        EXPECT_EQ(CommandLineParser::ParseGlobal(kGlobals, c.args, &next, &parsed, &error), c.outcome) << c.args[0];
        EXPECT_EQ(next, c.next) << c.args[0];
    }
    ParsedOptions parsed;
    size_t next = 0;
    std::string error;
    ASSERT_EQ(CommandLineParser::ParseGlobal(kGlobals, {"--user=Bo", "load"}, &next, &parsed, &error),
              ParseOutcome::kParsed);
    EXPECT_EQ(parsed.Get(kUser), "Bo");
    EXPECT_EQ(CommandLineParser::ParseGlobal(kGlobals, {"--quite"}, &next, &parsed, &error), ParseOutcome::kUsageError);
    EXPECT_EQ(error, "unknown option '--quite' (did you mean --quiet?)");
    EXPECT_EQ(CommandLineParser::ParseGlobal(kGlobals, {"--quiet", "--user"}, &next, &parsed, &error),
              ParseOutcome::kUsageError);
    EXPECT_EQ(error, "--user needs a value");
}

TEST(CommandLine, CommandHelpExplainsEachOptionAndValue) {
    const CommandSpec command = Command();
    EXPECT_EQ(CommandHelpText("prog", kGlobals, command),
              "prog [--user NAME] [--quiet] COMMAND [OPTIONS]\n"
              "  load DBNAME [--type N|NAME] [--days N] [--out FILE] [--action report|nothing] [--stats]\n"
              "                           loads one database\n"
              "options:\n"
              "  --type N|NAME            what to run\n"
              "                             report (0): the report\n"
              "                             1: as report\n"
              "                             handheld (3): the lists\n"
              "  --days N                 how many days\n"
              "  --out FILE\n"
              "  --action report|nothing\n"
              "  --stats\n"
              "global options, before or after the command:\n"
              "  --user NAME              the user\n"
              "  --quiet                  errors only\n");
}

}  // namespace
}  // namespace zov::host
