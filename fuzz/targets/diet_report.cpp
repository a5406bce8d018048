// Input layout: byte 0 holds flags (bit 0: the diary has a profile block;
// bits 1 to 7, when not all zero, the index plus one of a record that the
// handheld cannot deliver); then chunks, each a 16-bit big-endian length
// and that many bytes (the last one cut at the end of the input). With the
// flag the first chunk is the application-information block; every other
// chunk is one record.
//
// The report must also be the day-by-day reference's, byte for byte, with
// the same log (tests/report_reference.h), and the chart page of the same
// diary must show the report's days and readings.
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "platform/big_endian.h"
#include "report/chart_data.h"
#include "report/chart_page.h"
#include "report/diet_layouts.h"
#include "report/report_writer.h"
#include "tests/report_reference.h"
#include "tests/test_support.h"

namespace zov {
namespace fuzz {

namespace {

// The largest record the report reads (its read capacity).
constexpr size_t kReadableRecord = 32000;
// Days since 1904-01-01 of the bounds of the diet-day search, which are
// never written: the first day and the day of 4294967294 seconds.
constexpr uint32_t kFirstDay = 0;
constexpr uint32_t kLastDay = 4294967294u / 86400;


// A record as the report sees it: its bytes up to the longest layout, zeros
// behind its end.
std::vector<uint8_t> Padded(const std::vector<uint8_t>& record) {
    std::vector<uint8_t> area(record.begin(), record.begin() + std::min(record.size(), kLongestRecordLayout));
    area.resize(kLongestRecordLayout, 0);
    return area;
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

}  // namespace

std::string DietReportInput(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    handheld::PdbFile diary;
    diary.name = "ZOVDietDb";
    diary.type = handheld::FourCharCode("DATA");
    diary.creator = handheld::FourCharCode("ZOV4");
    bool profileNext = (data[0] & 1) != 0;
    uint32_t id = 1;
    for (size_t at = 1; at < size;) {
        size_t length = static_cast<size_t>(data[at]) << 8;
        if (at + 1 < size) length |= data[at + 1];
        at = std::min(at + 2, size);
        length = std::min(length, size - at);
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;
        if (profileNext) {
            diary.appInfo = std::move(bytes);
            profileNext = false;
        } else {
            handheld::PdbRecord record;
            record.uniqueId = id++;
            record.data = std::move(bytes);
            diary.records.push_back(std::move(record));
        }
    }
    diary.uniqueIdSeed = id;

    // In memory: the handheld and the desktop folder of one input.
    test::MemoryHandheldTest env;
    std::string error;
    if (!handheld::WriteDatabaseFile(env.memory, env.kHandheldFolder, diary, &error))
        return "cannot write the diary: " + error;

    const uint32_t unreadableIndex = data[0] >> 1;  // 0: none
    test::UnreadableRecord unreadable(&env.handheld, unreadableIndex - 1);
    SyncManager* manager = unreadableIndex ? static_cast<SyncManager*>(&unreadable) : &env.handheld;

    const SyncSettings settings = env.Settings(0);
    Platform platform = env.platform;
    platform.syncManager = manager;
    auto writer = std::make_unique<ReportWriter>(platform);
    if (writer->CopyReportToDesktop(settings) != 1) return "the report writer did not return 1";
    if (env.handheld.OpenDatabaseCount() != 0) return "the diary was left open";
    const std::string path = std::string(env.kDesktopFolder) + "/ZOVDiet.csv";
    if (!env.Has(path)) return "no report file";
    const std::string report = env.Get(path);
    if (report.rfind("User:,\"", 0) != 0 || report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0)
        return "the report does not start with the profile or end with a line end";

    // A record too large to read, or the one made unreadable, is logged and
    // ends the pass; anything else is read, so the log stays empty.
    bool allReadable = true;
    bool lineEndInText = !diary.appInfo.empty() && std::memchr(diary.appInfo.data(), '\n',
                                                               std::min(diary.appInfo.size(), profile_layout::kSize)) != nullptr;
    std::set<uint32_t> foodDays;
    size_t weights = 0;
    for (size_t index = 0; index < diary.records.size(); ++index) {
        const handheld::PdbRecord& record = diary.records[index];
        if (record.data.size() > kReadableRecord || index + 1 == unreadableIndex) {
            allReadable = false;
            break;
        }
        const std::vector<uint8_t> area = Padded(record.data);
        if (std::memchr(area.data(), '\n', area.size())) lineEndInText = true;
        const uint32_t kind = LoadBigEndian32(area.data());
        if (kind == FoodRecordKind) {
            const uint32_t day = LoadBigEndian32(area.data() + food_layout::kTime) / 86400;
            if (day != kFirstDay && day != kLastDay) foodDays.insert(day);
        } else if (kind == WeightRecordKind) {
            ++weights;
        }
    }
    for (const auto& entry : env.log.Entries())
        if (entry.text != "ZOVDiet: Cannot read record." || entry.activity != 22)
            return "unexpected log entry: " + entry.text;
    if (allReadable != env.log.Entries().empty()) return "read failures and log entries disagree";

    // One diet section per food day and one weight section per reading,
    // counted on the report's own headings (unless a text could fake one).
    if (allReadable && !lineEndInText) {
        if (CountOf(report, "\r\nDiet:,") != foodDays.size()) return "diet sections are not one per food day";
        if (CountOf(report, "\r\nWeight:\r\n") != weights) return "weight sections are not one per reading";
    }

    const std::string difference = test::CompareWithDayByDay(env, manager);
    if (!difference.empty()) return "the report and the day-by-day form differ: " + difference;

    // The chart page of the same diary: the same days and readings as the
    // report, a mark for each, or no page when a record cannot be read.
    ChartData chart;
    const ChartReadResult read = ReadChartData(*manager, &chart);
    if (read != (allReadable ? ChartReadResult::kRead : ChartReadResult::kCannotRead))
        return "the chart read the diary otherwise than the report";
    if (env.handheld.OpenDatabaseCount() != 0) return "the chart left the diary open";
    if (!allReadable) return "";
    if (chart.foodDays.size() != foodDays.size()) return "the chart's food days are not the report's";
    if (chart.weights.size() != weights) return "the chart's weights are not the report's";
    const std::string page = RenderChartPage(chart);
    if (page.size() < 8 || page.compare(page.size() - 8, 8, "</html>\n") != 0) return "the page does not end";
    if (CountOf(page, "class=\"bar\"") != 9 * foodDays.size() + chart.exerciseDays.size())
        return "the page's bars are not one per day and nutrient";
    if (CountOf(page, "class=\"point\"") != weights + chart.exerciseDays.size())
        return "the page's points are not one per reading and exercise day";
    // The charts (behind the heading, which shows the user's name) hold
    // numbers only.
    const std::string charts = page.substr(page.find("<figure"));
    for (const char* undefined : {"nan", "inf"})
        if (charts.find(undefined) != std::string::npos) return "the page holds an undefined number";
    return "";
}

}  // namespace fuzz
}  // namespace zov
