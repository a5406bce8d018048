// zovsync chart as a user runs it: the page of the sample diary agrees with
// the report of the same diary, lands where it is asked to, and a run that
// cannot chart says so and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tests/native/command_runner.h"
#include "tests/report_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using test::Count;
using test::Figure;

size_t Lines(const std::string& text) { return Count(text, "\n"); }

class ChartHost : public ::testing::Test {
protected:
    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(handheld.str()) +
                                " --user-folder " + test::ShellQuote(desktop.str()) + " " + args);
    }
    test::TempDir handheld;
    test::TempDir desktop;
};

TEST_F(ChartHost, ThePageAgreesWithTheReport) {
    ASSERT_EQ(Zovsync("sample --days 60").status, 0);
    ASSERT_EQ(Zovsync("sync --type 0").status, 0);
    const std::string report = test::ReadFile(desktop.path() / "ZOVDiet.csv");

    test::CommandResult run = Zovsync("chart");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = test::ReadFile(desktop.path() / "ZOVDiet.html");
    EXPECT_EQ(run.output, "changed: desktop/ZOVDiet.html (" + std::to_string(Lines(page)) + " lines)\n");

    // Sixty days are drawn by day: one net-calorie bar per diet section and
    // seven nutrient bars, one point per day among the weight sections, one
    // bar and one point per day among the exercise sections.
    const size_t dietDays = Count(report, "\r\nDiet:,");
    EXPECT_EQ(dietDays, 60u);
    EXPECT_EQ(Count(Figure(page, "calories"), "class=\"bar\""), dietDays);
    EXPECT_EQ(Count(Figure(page, "nutrients"), "class=\"bar\""), 7 * dietDays);
    // The distinct dates at `skip` bytes after each `heading`.
    const auto days = [&](const std::string& heading, const std::function<size_t(size_t)>& dateAt) {
        std::set<std::string> found;
        for (size_t at = report.find(heading); at != std::string::npos; at = report.find(heading, at + 1))
            found.insert(report.substr(dateAt(at), 10));
        return found.size();
    };
    // A weight's date begins its section's third line.
    EXPECT_EQ(Count(Figure(page, "weight"), "class=\"point\""),
              days("\r\nWeight:\r\n", [&](size_t at) { return report.find("\r\n", at + 11) + 2; }));
    const auto afterTitle = [](size_t at) { return at + 13; };
    EXPECT_EQ(Count(Figure(page, "exercise"), "class=\"bar\""), days("\r\nExercises:,", afterTitle));
    EXPECT_EQ(Count(Figure(page, "exercise"), "class=\"point\""), days("\r\nExercises:,", afterTitle));
    EXPECT_NE(page.find("<title>01/01/2024: net "), std::string::npos);
    EXPECT_NE(page.find("<p class=\"period\">From 01/01/2024 to 02/29/2024 (60 days), charts by day"),
              std::string::npos);

    // The same diary gives the same page; the file is replaced all the same.
    run = Zovsync("chart");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(test::ReadFile(desktop.path() / "ZOVDiet.html"), page);
    EXPECT_EQ(run.output, "changed: desktop/ZOVDiet.html (" + std::to_string(Lines(page)) + " lines)\n");
}

TEST_F(ChartHost, APeriodFromTheCommandLine) {
    ASSERT_EQ(Zovsync("sample --days 60").status, 0);
    struct Case {
        const char* args;
        const char* period;
    };
    const Case cases[] = {
        {"--from 2024-02-01 --to 2024-02-10", "From 02/01/2024 to 02/10/2024 (10 days)"},
        {"--days 7", "From 02/23/2024 to 02/29/2024 (7 days)"},
        {"--from 2024-02-20", "From 02/20/2024 to 02/29/2024 (10 days)"},
        {"--to 2024-01-03 --days 2", "From 01/02/2024 to 01/03/2024 (2 days)"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Zovsync(std::string("chart ") + c.args).status, 0) << c.args;
        const std::string page = test::ReadFile(desktop.path() / "ZOVDiet.html");
        EXPECT_NE(page.find(std::string("<p class=\"period\">") + c.period), std::string::npos) << c.args;
    }
}

TEST_F(ChartHost, OutWritesThePageThere) {
    ASSERT_EQ(Zovsync("sample --days 3").status, 0);
    test::TempDir elsewhere;
    const std::string out = (elsewhere.path() / "diary.html").string();
    test::CommandResult run = Zovsync("chart --out " + test::ShellQuote(out));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = test::ReadFile(out);
    EXPECT_EQ(run.output, "changed: " + out + " (" + std::to_string(Lines(page)) + " lines)\n");
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "ZOVDiet.html"));

    // Inside the desktop folder it is named as the folder's file.
    run = Zovsync("chart --out " + test::ShellQuote((desktop.path() / "mine.html").string()));
    EXPECT_EQ(run.output, "changed: desktop/mine.html (" + std::to_string(Lines(page)) + " lines)\n");
}

TEST_F(ChartHost, NoDiaryOrNoPlaceForThePageChangesNothing) {
    test::CommandResult run = Zovsync("chart");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: no diary (ZOVDietDb) on the handheld\nchanged: nothing\n");
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());

    ASSERT_EQ(Zovsync("sample --days 3").status, 0);
    const std::string missing = (desktop.path() / "absent" / "page.html").string();
    run = Zovsync("chart --out " + test::ShellQuote(missing));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: cannot write '" + missing + "'\nchanged: nothing\n");
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "ZOVDiet.html"));

    // Usage errors: one line, nothing written.
    for (const char* args :
         {"chart --out", "chart extra", "--user-folder /nonexistent/zov chart", "chart --from 2024-02-30",
          "chart --to 24-01-01", "chart --from 2024-01-10 --to 2024-01-09", "chart --days 0", "chart --days x",
          "chart --from 2024-01-01 --to 2024-01-09 --days 3", "chart --from 2040-02-07"}) {
        run = Zovsync(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(Count(run.output, "\n"), 1u) << args << ": " << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "ZOVDiet.html"));
}

}  // namespace
}  // namespace zov
