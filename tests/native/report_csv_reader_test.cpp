// The report read back by a CSV reader (Python's csv module, as a
// spreadsheet reads it): texts with quotes and commas stay in their own
// column, and every row of a section has the heading's columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/report_writer.h"
#include "tests/native/command_runner.h"
#include "tests/report_support.h"

namespace zov {
namespace {

const std::string kReader = std::string(ZOV_SOURCE_DIR) + "/tests/native/csv_rows.py";

// The rows as the reader found them: the fields of each.
std::vector<std::vector<std::string>> ReadRows(const std::string& path) {
    const test::CommandResult run = test::RunCommand("python3 " + test::ShellQuote(kReader) + " " + test::ShellQuote(path));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        if (line.back() == '\t') fields.push_back("");
        EXPECT_EQ(std::to_string(fields.size() - 1), fields.front()) << line;
        fields.erase(fields.begin());
        rows.push_back(fields);
    }
    return rows;
}

TEST(ReportCsvReader, ReadsQuotedTextsBackIntoTheirColumns) {
    test::HandheldTest env;
    const test::Diary diary = test::QuotesDiary();
    diary.WriteTo(env.handheldDir.str());
    ASSERT_EQ(ReportWriter(env.platform).CopyReportToDesktop(env.Settings(0)), 1);

    const auto rows = ReadRows((env.desktopDir.path() / "ZOVDiet.csv").string());
    ASSERT_GE(rows.size(), 20u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"User:", "Pat \"the cat\""}));
    EXPECT_EQ(rows[9], (std::vector<std::string>{"Notes:", "less \"sugar\", more \"greens\""}));

    // Each section's rows have the columns of its heading.
    size_t foods = 0, exercises = 0;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].size() == 14 && rows[i][0] == "Time" && rows[i][2] == "Name") {
            for (size_t j = i + 1; j < rows.size() && rows[j].size() > 1; ++j, ++foods) {
                EXPECT_EQ(rows[j].size(), 14u) << "row " << j;
                EXPECT_EQ(rows[j][3], foods == 0 ? "\"Deli\", fresh" : "Test");
                EXPECT_EQ(rows[j][2], foods == 0 ? "Pizza 12\"" : std::string(32, '"'));
                EXPECT_EQ(rows[j][6], foods == 0 ? " 285.50" : "   0.00") << "the calories in their column";
                EXPECT_EQ(rows[j][13], "   0.00") << "the last column holds the protein";
            }
        }
        if (rows[i].size() == 5 && rows[i][0] == "Time" && rows[i][1] == "Name") {
            ASSERT_EQ(rows[i + 1].size(), 5u);
            EXPECT_EQ(rows[i + 1][1], "\"Brisk\" walk");
            EXPECT_EQ(rows[i + 1][2], "Out, \"door\"");
            EXPECT_EQ(rows[i + 1][3], "00:30");
            ++exercises;
        }
    }
    EXPECT_EQ(foods, 2u);
    EXPECT_EQ(exercises, 1u);
}

}  // namespace
}  // namespace zov
