// The report of a diary built from the input (fuzz/targets/diary_input.h),
// checked on its own and against the day-by-day reference
// (tests/report_reference.h): the same file byte for byte, the same log.
#include <string>

#include "fuzz/targets/diary_input.h"
#include "fuzz/targets/fuzz_targets.h"
#include "report/report_sections.h"
#include "tests/report_reference.h"

namespace zov {
namespace fuzz {

std::string DietReportInput(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    const DiaryInput input = ReadDiaryInput(data, size);
    DiaryOnHandheld handheld(input);
    if (!handheld.error().empty()) return "cannot write the diary: " + handheld.error();
    test::MemoryHandheldTest& env = handheld.env;

    // The report as a run makes it (through the read cache).
    const test::ReportFixture fixture(env);
    const test::ReportOutcome outcome = test::RunReport(fixture, handheld.manager(), WriteRecordSections);
    if (outcome.result != 1) return "the report writer did not return 1";
    if (env.handheld.OpenDatabaseCount() != 0) return "the diary was left open";
    if (!outcome.exists) return "no report file";
    const std::string& report = outcome.report;
    if (report.rfind("User:,\"", 0) != 0 || report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0)
        return "the report does not start with the profile or end with a line end";

    // A record too large to read, or the one made unreadable, is logged and
    // ends the pass; anything else is read, so the log stays empty.
    for (const auto& entry : outcome.log)
        if (entry.text != "ZOVDiet: Cannot read record." || entry.activity != 22)
            return "unexpected log entry: " + entry.text;
    if (input.allReadable != outcome.log.empty()) return "read failures and log entries disagree";

    // One diet section per food day and one weight section per reading,
    // counted on the report's own headings (unless a text could fake one).
    if (input.allReadable && !input.lineEndInText) {
        if (CountOf(report, "\r\nDiet:,") != input.foodDays.size()) return "diet sections are not one per food day";
        if (CountOf(report, "\r\nWeight:\r\n") != input.weights) return "weight sections are not one per reading";
    }

    const std::string difference =
        test::CompareOutcomes(outcome, test::RunReport(fixture, handheld.manager(), test::WriteDayByDaySections));
    if (!difference.empty()) return "the report and the day-by-day form differ: " + difference;
    return "";
}

}  // namespace fuzz
}  // namespace zov
