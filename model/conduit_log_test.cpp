// The conduit log: every report with its message and activity code, the
// header line, database descriptions and the message formatter's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/conduit_log.h"
#include "model/message_format.h"
#include "model/sync_record.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using handheld::SimLogEntry;

// The build's platform: the records' descriptions come from its resources.
const Platform kNoLog = DefaultPlatform();

// The platform with `log` as its HotSync log.
Platform WithLog(HotSyncLog* log) {
    Platform platform = kNoLog;
    platform.log = log;
    return platform;
}

// A conduit log writing into a SimLog handed in as the HotSync log. The log
// state is 1 (no header lines) unless a test sets it to 0.
class ConduitLogTest : public ::testing::Test {
protected:
    ConduitLogTest() : platform(WithLog(&sim)), log(platform, nullptr, "ZOVDiet") { sim.SetState(1); }

    static SyncRecord RecordWithId(uint32_t id) {
        SyncRecord record(kNoLog);
        record.SetId(id);
        return record;
    }

    const std::vector<SimLogEntry>& Entries() const { return sim.Entries(); }

    handheld::SimLog sim;
    const Platform platform;
    ConduitLog log;
};

TEST_F(ConduitLogTest, AddFailedShowsRecordAndRightAlignedError) {
    const SyncRecord record = RecordWithId(7);
    log.ReportAddFailed(5, &record, 1);
    log.ReportAddFailed(5, &record, 0);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{" -- HH failed to add record: Record ID 7, Error  5", 9},
                                                    {" -- PC failed to add record: Record ID 7, Error  5", 13}}));
}

TEST_F(ConduitLogTest, RecordWithNeitherIdNorIndex) {
    const SyncRecord record(kNoLog);
    log.ReportReadFailed(0x4003, &record, 1);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].text, " -- HH failed to read record: Record ID 4294967295, Error 16387");
    EXPECT_EQ(Entries()[0].activity, 8);
}

struct ReportCase {
    const char* name;
    std::function<void(ConduitLog&)> report;
    const char* text;
    int32_t activity;
};

class ConduitLogReports : public ConduitLogTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ConduitLogReports, MessageAndActivity) {
    GetParam().report(log);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].text, GetParam().text);
    EXPECT_EQ(Entries()[0].activity, GetParam().activity);
}

SyncRecord IndexOnly(uint32_t index) {
    SyncRecord record(kNoLog);
    record.SetIndex(index);
    return record;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ConduitLogReports,
    ::testing::Values(
        ReportCase{"PurgeRemote", [](ConduitLog& l) { l.ReportPurgeFailed(255, 1); },
                   "Could not purge the deleted records on Palm organizer. ff", 10},
        ReportCase{"PurgeLocal0", [](ConduitLog& l) { l.ReportPurgeFailed(255, 0); },
                   "Could not purge the deleted records on Desktop. Error Code ff", 22},
        ReportCase{"PurgeLocal2", [](ConduitLog& l) { l.ReportPurgeFailed(255, 2); },
                   "Could not purge the deleted records on Desktop. Error Code ff", 22},
        ReportCase{"CloseRemote", [](ConduitLog& l) { l.ReportCloseFailed(-1, 1); },
                   " -- Could not close remote database. Error Code ffffffff", 22},
        ReportCase{"CloseLocal", [](ConduitLog& l) { l.ReportCloseFailed(0, 0); },
                   " -- Could not close local database. Error Code 0", 17},
        ReportCase{"ClearRemote", [](ConduitLog& l) { l.ReportClearFlagsFailed(0x4003, 1); },
                   "Could not clear Palm organizer's status flags. Error Code 4003", 18},
        ReportCase{"ClearLocal", [](ConduitLog& l) { l.ReportClearFlagsFailed(0x4003, 0); },
                   " -- Could not clear Desktop's Database's status flags. Error Code 4003", 22},
        ReportCase{"Save", [](ConduitLog& l) { l.ReportSaveFailed(4384); },
                   " -- Could not save the local database. Error Code 1120", 17},
        ReportCase{"ReadLocal",
                   [](ConduitLog& l) {
                       const SyncRecord r = IndexOnly(3);
                       l.ReportReadFailed(12, &r, 0);
                   },
                   " -- PC failed to read record: Record Index 3, Error 12", -1},
        ReportCase{"CreateRemote", [](ConduitLog& l) { l.ReportCreateFailed(2, "DB Name X", 1); },
                   " -- Failed to create HH Database: DB Name X, Error  2", -1},
        ReportCase{"CreateLocal", [](ConduitLog& l) { l.ReportCreateFailed(2, "DB Name X", 0); },
                   " -- Failed to create PC Database: DB Name X, Error  2", -1},
        ReportCase{"DoubleModify",
                   [](ConduitLog& l) {
                       const SyncRecord r = IndexOnly(4);
                       l.ReportDoubleModify(&r);
                   },
                   "The following record was modified on both Palm organizer and the Desktop: Record Index 4. "
                   "This record will be duplicated on each platform. Delete the unwanted record and HotSync again.",
                   0},
        ReportCase{"ModifyDelete",
                   [](ConduitLog& l) {
                       const SyncRecord r = IndexOnly(4);
                       l.ReportModifyDelete(&r);
                   },
                   "The following record, Record Index 4,  was modified on one platform and deleted on the other. "
                   "The modified version will appear on both platforms.",
                   2},
        ReportCase{"CategoryDeletedRemote", [](ConduitLog& l) { l.ReportCategoryDeleted("Snacks", 1); },
                   "-- Remote category Snacks has been deleted. The records in this category have been moved to "
                   "'Unfiled'.",
                   4},
        ReportCase{"CategoryDeletedLocal", [](ConduitLog& l) { l.ReportCategoryDeleted("Snacks", 0); },
                   "-- Local category Snacks has been deleted. The records in this category have been moved to "
                   "'Unfiled'.",
                   4},
        ReportCase{"MoveFailedRemote", [](ConduitLog& l) { l.ReportCategoryMoveFailed("Snacks", 1); },
                   "Could not move the Palm organizer records in category 'Snacks' to 'Unfiled'.", 7},
        ReportCase{"MoveFailedLocal", [](ConduitLog& l) { l.ReportCategoryMoveFailed("Snacks", 2); },
                   "Could not move the local records in category 'Snacks' to 'Unfiled'.", 7},
        ReportCase{"TooManyRemote", [](ConduitLog& l) { l.ReportTooManyCategories("Snacks", 1); },
                   "Only 15 categories are allowed.  All records in remote category Snacks were changed to "
                   "'Unfiled'.",
                   3},
        ReportCase{"TooManyLocal", [](ConduitLog& l) { l.ReportTooManyCategories("Snacks", 0); },
                   "Only 15 categories are allowed.  All records in local category Snacks were changed to "
                   "'Unfiled'.",
                   3},
        // A name is a value: conversions in it are never expanded.
        ReportCase{"NameWithConversions", [](ConduitLog& l) { l.ReportCategoryMoveFailed("%s%n%x", 0); },
                   "Could not move the local records in category '%s%n%x' to 'Unfiled'.", 7},
        ReportCase{"AddText", [](ConduitLog& l) { l.AddText("100% done %s"); }, "100% done %s", -1},
        ReportCase{"AddWarning", [](ConduitLog& l) { l.AddWarning("careful %d"); }, "careful %d", 22},
        ReportCase{"ReportError", [](ConduitLog& l) { l.ReportError(0x4003); }, "Fatal Error 4003.", -1},
        ReportCase{"ReportErrorWithArgs", [](ConduitLog& l) { l.ReportErrorWithArgs(-2, 5, 6); },
                   "Fatal Error fffffffe.", -1},
        ReportCase{"ReportRecordErrorFatal",
                   [](ConduitLog& l) {
                       const SyncRecord r = IndexOnly(1);
                       l.ReportRecordError(0x10, &r, 1);
                   },
                   "Fatal Error 10.", -1}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(ConduitLogTest, HeaderLineOnlyWhileTheLogStateIsZero) {
    const SyncRecord record = RecordWithId(1);
    log.ReportAddFailed(1, &record, 1);
    ASSERT_EQ(Entries().size(), 1u) << "state nonzero: no header";

    sim.Clear();
    sim.SetState(0);
    log.ReportAddFailed(1, &record, 1);
    log.AddWarning("w");
    log.ReportPurgeFailed(1, 1);  // writes no header of its own
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{"-- ZOVDiet", -1},
                                                    {" -- HH failed to add record: Record ID 1, Error  1", 9},
                                                    {"-- ZOVDiet", -1},
                                                    {"w", 22},
                                                    {"Could not purge the deleted records on Palm organizer. 1", 10}}));
}

TEST_F(ConduitLogTest, RunMarkersCarryNoHeader) {
    sim.SetState(0);
    log.MarkSyncStart();
    log.LogConduitEnd(0);
    log.LogConduitEnd(7);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{"", 19}, {"", 20}, {"", 19}, {"ZOVDiet", 20}, {"ZOVDiet", 21}}));
}

TEST_F(ConduitLogTest, DescribeDatabaseShortAndLong) {
    char out[128];
    EXPECT_EQ(log.DetailedDescriptions(), 0) << "short descriptions by default";
    const char* shortForm = "DB Name MemoDB, Creator ID 6d656d6f";
    EXPECT_EQ(log.DescribeDatabase(out, sizeof out, "MemoDB", 0x6D656D6F, 0x44415441, 0x18, 3),
              static_cast<int32_t>(std::strlen(shortForm)));
    EXPECT_STREQ(out, shortForm);

    log.SetDetailedDescriptions(1);
    log.DescribeDatabase(out, sizeof out, "MemoDB", 0x6D656D6F, 7, 0x10008, 0x20001);
    EXPECT_STREQ(out, "DB Name MemoDB, Creator ID 6d656d6f, Type   7, Flags    8, Version     1");
    log.DescribeDatabase(out, 12, "MemoDB", 1, 2, 3, 4);
    EXPECT_STREQ(out, "DB Name Mem") << "cut to the capacity";
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ConduitLogTest, HexTextAndMapError) {
    EXPECT_STREQ(log.HexText(0), "0");
    EXPECT_STREQ(log.HexText(0xFFFFFFFFu), "ffffffff");
    EXPECT_STREQ(log.HexText(0xABC), "abc");
    int32_t activity = 5;
    EXPECT_EQ(log.MapError(123, &activity), 3362);
    EXPECT_EQ(activity, -1);
    activity = 5;
    EXPECT_EQ(log.MapError(0, activity), 3362);
    EXPECT_EQ(activity, -1);
}

// A log that maps errors to a message with a conversion, to reach the
// mapped-error forms other than the fatal one.
class MappingLog : public ConduitLog {
public:
    explicit MappingLog(const Platform& platform) : ConduitLog(platform, nullptr, "ZOVDiet") {}
    int32_t MapError(int32_t, int32_t* activity) override {
        *activity = 13;
        return mapped;
    }
    int32_t mapped = 3334;
};

TEST_F(ConduitLogTest, MappedErrorsOtherThanTheFatalOne) {
    MappingLog mapping(platform);
    const SyncRecord record = RecordWithId(9);
    mapping.ReportRecordError(1, &record, 1);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].text,
              "The following record, Record ID 9,  was modified on one platform and deleted on the other. The "
              "modified version will appear on both platforms.");
    EXPECT_EQ(Entries()[0].activity, 13);
    EXPECT_EQ(Entries()[1], (SimLogEntry{"Your Palm organizer may be full.  Check the Palm organizer's Memory "
                                         "Application.",
                                         -1}));
    sim.Clear();
    mapping.ReportRecordError(1, &record, 0);
    EXPECT_EQ(Entries().size(), 1u) << "no organizer-full line without the flag";

    sim.Clear();
    mapping.mapped = 3375;
    mapping.ReportErrorWithArgs(1, 42, 5);
    mapping.ReportError(1);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].text, " -- PC failed to add record: 42, Error  5");
    EXPECT_EQ(Entries()[1].text, " -- PC failed to add record: %1s, Error %2u") << "used as loaded";

    sim.Clear();
    mapping.mapped = 99999;  // no such message: nothing loaded, empty entry
    mapping.ReportError(1);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].text, "");
}

TEST_F(ConduitLogTest, WithoutAHotSyncLogNothingHappens) {
    ConduitLog unlogged(kNoLog, nullptr, "ZOVDiet");
    const SyncRecord record = RecordWithId(1);
    unlogged.ReportAddFailed(1, &record, 1);
    unlogged.MarkSyncStart();
    unlogged.AddText("x");
    EXPECT_TRUE(Entries().empty());
}

struct FormatCase {
    const char* format;
    std::vector<MessageArg> args;
    const char* expected;
};

class MessageFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MessageFormat, Renders) {
    char out[64];
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatMessageText(out, sizeof out, c.format, c.args.data(), c.args.size()),
              static_cast<int>(std::strlen(c.expected)));
    EXPECT_STREQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFormat,
    ::testing::Values(
        // A digit after '%' is a width, never an argument position.
        FormatCase{"%2u|%1s|%3u", {MessageArg::Unsigned(5), MessageArg::Text("ab"), MessageArg::Unsigned(1234)},
                   " 5|ab|1234"},
        FormatCase{"%4d|%5d", {MessageArg::Signed(-8), MessageArg::Signed(1)}, "  -8|    1"},
        FormatCase{"%-4d|%05d|%+d", {MessageArg::Signed(7), MessageArg::Signed(-42), MessageArg::Signed(3)},
                   "7   |-0042|+3"},
        FormatCase{"%.2s|%5.3d|%x|%X", {MessageArg::Text("abcdef"), MessageArg::Signed(7), MessageArg::Unsigned(255),
                                         MessageArg::Unsigned(255)},
                   "ab|  007|ff|FF"},
        FormatCase{"%lu %hd", {MessageArg::Unsigned(4000000000u), MessageArg::Signed(-1)}, "4000000000 -1"},
        // Values meet their conversions as they are.
        FormatCase{"%d and %s", {MessageArg::Text("text"), MessageArg::Unsigned(12)}, "text and 12"},
        FormatCase{"%s", {MessageArg::Text(nullptr)}, ""},
        // Missing or unknown type letters.
        FormatCase{"Fatal Error %l.", {MessageArg::Hex(0x4003)}, "Fatal Error 4003."},
        FormatCase{"%q!", {MessageArg::Signed(-3)}, "-3q!"},
        FormatCase{"%s and %d", {MessageArg::Text("one")}, "one and %d"},
        FormatCase{"100%% %", {}, "100% %"},
        FormatCase{"%99999d", {MessageArg::Signed(1)},
                   "                                                               "}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::to_string(info.index); });

TEST(MessageFormatBounds, CutsToTheCapacity) {
    char out[6];
    const MessageArg name = MessageArg::Text("a long name");
    EXPECT_EQ(FormatMessageText(out, sizeof out, "<%s>", &name, 1), 5);
    EXPECT_STREQ(out, "<a lo");
    EXPECT_EQ(FormatMessageText(out, sizeof out, nullptr, nullptr, 0), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace zov
