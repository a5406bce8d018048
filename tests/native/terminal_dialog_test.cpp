// zovsync configure without --action: the action dialog asked in the
// terminal, answered through standard input.
#include <gtest/gtest.h>

#include <string>

#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

class TerminalDialogTest : public ::testing::Test {
protected:
    // Runs zovsync for Runner42 with `answers` as its standard input.
    test::CommandResult Zovsync(const std::string& args, const std::string& answers) {
        const std::filesystem::path input = scratch.path() / "answers";
        test::WriteFile(input, answers);
        // The subshell's own input redirection replaces the closed one.
        return test::RunCommand("(" + std::string(ZOV_ZOVSYNC) + " --user-folder " + test::ShellQuote(desktop.str()) +
                                " --user Runner42 " + args + " <" + test::ShellQuote(input.string()) + ")");
    }

    // Stores default and next actions as the dialog would have.
    void Store(const char* next, bool asDefault) {
        const std::string args = std::string("configure --action ") + next + (asDefault ? " --default" : "");
        ASSERT_EQ(Zovsync(args, "").status, 0);
    }

    std::string Stored() {
        std::string all = test::ReadFile(desktop.path() / "ZOVDietActions.txt");
        const size_t at = all.find("Runner42\t");
        return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
    }

    test::TempDir desktop;
    test::TempDir scratch;
};

TEST_F(TerminalDialogTest, ShowsWhatTheDialogShows) {
    Store("handheld", true);
    Store("nothing", false);
    const test::CommandResult run = Zovsync("configure", "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.substr(0, run.output.find("Action 1-4")),
              "ZOVDiet\n"
              "Runner42's Current Settings:\n"
              "  Default HotSync Action: Copy Foods database to Palm organizer.\n"
              "  Next HotSync Action:    Do Nothing.\n"
              "HotSync Action for ZOVDiet\n"
              "  1. Copy report to Desktop\n"
              "  2. Copy data to handheld\n"
              "  3. Copy data to  Desktop\n"
              "* 4. Do nothing\n");
}

TEST_F(TerminalDialogTest, AnswersAsTheDialogDoes) {
    struct Case {
        const char* storedNext;
        const char* answers;
        const char* stored;   // the user's line afterwards
        const char* printed;  // the host's answer, before its changed line
    };
    const Case cases[] = {
        // OK at once keeps the preselected row; SlowSync comes back as FastSync.
        {nullptr, "\n\n\n", "Runner42\t0\t0", "stored: default report (0), next report (0)"},
        {"handheld", "2\ny\no\n", "Runner42\t3\t3", "stored: default handheld (3), next handheld (3)"},
        {"nothing", "\n\nok\n", "Runner42\t0\t6", "stored: default report (0), next nothing (6)"},
        {"report", "3\nn\n\n", "Runner42\t0\t2", "stored: default report (0), next desktop (2)"},
        // Unknown answers are asked again.
        {"report", "9\nx\n 4 \nmaybe\nYES\n\n", "Runner42\t6\t6", "stored: default nothing (6), next nothing (6)"},
        // Cancel at each question, and end of input at each, changes nothing.
        {"desktop", "c\n", "Runner42\t0\t2", "unchanged: default report (0), next desktop (2)"},
        {"desktop", "1\ncancel\n", "Runner42\t0\t2", "unchanged: default report (0), next desktop (2)"},
        {"desktop", "1\ny\nc\n", "Runner42\t0\t2", "unchanged: default report (0), next desktop (2)"},
        {"desktop", "", "Runner42\t0\t2", "unchanged: default report (0), next desktop (2)"},
        {"desktop", "1\n", "Runner42\t0\t2", "unchanged: default report (0), next desktop (2)"},
        {"desktop", "1\ny\n", "Runner42\t0\t2", "unchanged: default report (0), next desktop (2)"},
    };
    for (const Case& c : cases) {
        test::WriteFile(desktop.path() / "ZOVDietActions.txt", "Runner42\t0\t1\n");
        if (c.storedNext) Store(c.storedNext, false);
        const test::CommandResult run = Zovsync("configure", c.answers);
        EXPECT_EQ(run.status, 0) << c.answers;
        const bool stored = c.printed[0] == 's';
        const std::string tail = std::string(c.printed) + "\n" +
                                 (stored ? "changed: desktop/ZOVDietActions.txt (1 line)\n" : "changed: nothing\n");
        ASSERT_GE(run.output.size(), tail.size()) << run.output;
        EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail)
            << "answers: " << c.answers << "\n" << run.output;
        EXPECT_EQ(Stored(), c.stored) << c.answers;
    }
}

}  // namespace
}  // namespace zov
