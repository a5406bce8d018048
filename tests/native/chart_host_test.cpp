// zovsync chart as a user runs it: the page of the sample diary agrees with
// the report of the same diary, lands where it is asked to, and a run that
// cannot chart says so and changes nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

std::string Figure(const std::string& page, const std::string& id) {
    const size_t start = page.find("<figure id=\"" + id + "\">");
    return start == std::string::npos ? std::string() : page.substr(start, page.find("</figure>", start) - start);
}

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

    // One bar per diet section, one point per weight section, one bar and
    // one point per day among the exercise sections.
    const size_t dietDays = Count(report, "\r\nDiet:,");
    EXPECT_EQ(dietDays, 60u);
    EXPECT_EQ(Count(Figure(page, "calories"), "class=\"bar\""), dietDays);
    EXPECT_EQ(Count(Figure(page, "nutrients"), "class=\"bar\""), 8 * dietDays);
    EXPECT_EQ(Count(Figure(page, "weight"), "class=\"point\""), Count(report, "\r\nWeight:\r\n"));
    std::set<std::string> exerciseDays;
    for (size_t at = report.find("\r\nExercises:,"); at != std::string::npos;
         at = report.find("\r\nExercises:,", at + 1))
        exerciseDays.insert(report.substr(at + 13, 10));
    EXPECT_EQ(Count(Figure(page, "exercise"), "class=\"bar\""), exerciseDays.size());
    EXPECT_EQ(Count(Figure(page, "exercise"), "class=\"point\""), exerciseDays.size());
    // Each day's calories as the report lists them: the first day's title.
    EXPECT_NE(page.find("<title>01/01/2024: "), std::string::npos);

    // The same diary gives the same page; the file is replaced all the same.
    run = Zovsync("chart");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(test::ReadFile(desktop.path() / "ZOVDiet.html"), page);
    EXPECT_EQ(run.output, "changed: desktop/ZOVDiet.html (" + std::to_string(Lines(page)) + " lines)\n");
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
    for (const char* args : {"chart --out", "chart extra", "--user-folder /nonexistent/zov chart"}) {
        run = Zovsync(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(Count(run.output, "\n"), 1u) << args << ": " << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "ZOVDiet.html"));
}

}  // namespace
}  // namespace zov
