// The exports as the host meets them: argument checks in order, the name
// and version answers, and the configuration records after OK and Cancel.
#include <gtest/gtest.h>

#include <cstring>

#include "conduit/exports.h"
#include "platform/current_platform.h"
#include "platform/dialog_runner.h"
#include "tests/param_names.h"
#include "tests/report_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

struct InfoCase {
    const char* what;
    int32_t infoType;
    bool input, output, outputSize;
    uint32_t size;
    int32_t expected;
};

class GetConduitInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(GetConduitInfoTest, ChecksArgumentsInOrder) {
    const InfoCase& c = GetParam();
    NameQuery query{};
    query.version = 1;
    query.size = 80;
    char output[64];
    std::memset(output, 'x', sizeof output);
    uint32_t size = c.size;
    int32_t result = GetConduitInfo(c.infoType, c.input ? &query : nullptr, c.output ? output : nullptr,
                                    c.outputSize ? &size : nullptr);
    EXPECT_EQ(result, c.expected) << c.what;
    EXPECT_EQ(size, c.size) << "the capacity is never changed";
    if (c.expected != 0 && c.infoType != 0) {
        EXPECT_EQ(output[0], 'x') << "nothing written on failure";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetConduitInfoTest,
    ::testing::Values(InfoCase{"null output before an unlisted type", 9, true, false, true, 4, 4209},
                      InfoCase{"null output size", 9, true, true, false, 4, 4215},
                      InfoCase{"unlisted type", 3, true, true, true, 4, 4208},
                      InfoCase{"negative type", -1, true, true, true, 4, 4208},
                      InfoCase{"type 0 without input", 0, false, true, true, 64, 4212},
                      InfoCase{"type 0 with capacity 1 copies nothing", 0, true, true, true, 1, 4214},
                      InfoCase{"type 1 with size 8", 1, false, true, true, 8, 4211},
                      InfoCase{"type 2 with size 0", 2, false, true, true, 0, 4211},
                      InfoCase{"type 1", 1, false, true, true, 4, 0},
                      InfoCase{"type 2", 2, false, true, true, 4, 0}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return test::WordsName(info.param.what); });

TEST(GetConduitInfo, Answers) {
    NameQuery query{};
    query.version = 1;
    query.size = 80;
    char name[256];
    uint32_t capacity = sizeof name;
    ASSERT_EQ(GetConduitInfo(0, &query, name, &capacity), 0);
    EXPECT_STREQ(name, "ZOVDiet");

    for (auto [version, size] : {std::pair{2, 80}, std::pair{1, 79}}) {
        query.version = version;
        query.size = size;
        EXPECT_EQ(GetConduitInfo(0, &query, name, &capacity), 4213);
    }

    uint32_t value = 0xdeadbeef;
    uint32_t four = 4;
    ASSERT_EQ(GetConduitInfo(1, nullptr, &value, &four), 0);
    EXPECT_EQ(value, 0x10000000u);
    ASSERT_EQ(GetConduitInfo(2, nullptr, &value, &four), 0);
    EXPECT_EQ(value, 0u);
}

TEST(GetConduitName, CopiesWhatFits) {
    char buffer[16];
    EXPECT_EQ(GetConduitName(buffer, 4), 0);
    EXPECT_STREQ(buffer, "ZOV");
    EXPECT_EQ(GetConduitName(buffer, 0x10000 + 16), 0) << "only the low 16 bits of the size count";
    EXPECT_STREQ(buffer, "ZOVDiet");
    EXPECT_EQ(GetConduitName(buffer, 1), -1);
    EXPECT_EQ(GetConduitName(buffer, 0x10000), -1);
    EXPECT_EQ(GetConduitName(nullptr, 16), -1);
    EXPECT_EQ(GetConduitVersion(), 258);
}

struct CfgCase {
    const char* what;
    bool config, configSize;
    uint32_t size;
    int32_t configType, version, expected;
};

class CfgConduitArgsTest : public ::testing::TestWithParam<CfgCase> {};

TEST_P(CfgConduitArgsTest, ChecksArgumentsInOrder) {
    const CfgCase& c = GetParam();
    ConduitConfig config{};
    config.version = c.version;
    uint32_t size = c.size;
    EXPECT_EQ(CfgConduit(c.configType, c.config ? &config : nullptr, c.configSize ? &size : nullptr), c.expected)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgConduitArgsTest,
                         ::testing::Values(CfgCase{"null config", false, false, 0, 5, 7, 4212},
                                           CfgCase{"null size", true, false, 0, 5, 7, 4216},
                                           CfgCase{"wrong size before the type", true, true, 351, 5, 7, 4218},
                                           CfgCase{"nonzero type", true, true, 352, 1, 7, 4217},
                                           CfgCase{"bad version", true, true, 352, 0, 0, 4219}),
                         [](const ::testing::TestParamInfo<CfgCase>& info) {
                             return test::WordsName(info.param.what);
                         });

// Answers the dialog as a user would: on OK it writes the record as the
// real dialog does.
class ScriptedDialog : public DialogRunner {
public:
    int32_t RunActionDialog(int templateId, ConduitConfig* config) override {
        ++runs;
        lastTemplate = templateId;
        seen = *config;
        if (answer == 0) {
            config->chosenAction = action;
            config->chosenScope = asDefault ? 1 : 2;
        }
        return answer;
    }
    int32_t answer = 0;
    int32_t action = 0;
    bool asDefault = false;
    int runs = 0;
    int lastTemplate = 0;
    ConduitConfig seen{};
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetCurrentDialogRunner(&dialog); }
    void TearDown() override { SetCurrentDialogRunner(previous_); }
    ScriptedDialog dialog;

private:
    DialogRunner* previous_ = nullptr;
};

ConduitConfig MakeConfig() {
    ConduitConfig config{};
    config.version = 1;
    config.hostWord1 = 1;
    std::strcpy(config.userName, "Runner42");
    config.defaultAction = 0;
    config.nextAction = 3;
    config.chosenAction = 77;
    config.chosenScope = 88;
    return config;
}

TEST_F(DialogTest, CfgConduitReturnsZeroAndOnlyOkChangesTheRecord) {
    uint32_t size = sizeof(ConduitConfig);
    ConduitConfig config = MakeConfig();

    dialog.answer = 1;  // Cancel
    EXPECT_EQ(CfgConduit(0, &config, &size), 0);
    EXPECT_EQ(dialog.lastTemplate, 101);
    EXPECT_EQ(config.chosenAction, 77);
    EXPECT_EQ(config.chosenScope, 88);
    EXPECT_STREQ(dialog.seen.userName, "Runner42");

    dialog.answer = 0;
    dialog.action = 2;
    dialog.asDefault = true;
    EXPECT_EQ(CfgConduit(0, &config, &size), 0);
    EXPECT_EQ(config.chosenAction, 2);
    EXPECT_EQ(config.chosenScope, 1);
    EXPECT_EQ(size, sizeof(ConduitConfig));
}

TEST_F(DialogTest, CfgConduitRunsNoDialogForBadArguments) {
    uint32_t size = 351;
    ConduitConfig config = MakeConfig();
    EXPECT_EQ(CfgConduit(0, &config, &size), 4218);
    EXPECT_EQ(dialog.runs, 0);
}

TEST_F(DialogTest, ConfigureConduitBuildsItsOwnRecord) {
    LegacyConfigRecord record;
    std::memset(&record, 0xAB, sizeof record);
    record.chosenScope = 9;
    record.syncType = 3;

    dialog.answer = 1;
    EXPECT_EQ(ConfigureConduit(&record), -1);
    EXPECT_EQ(dialog.lastTemplate, 399);
    EXPECT_EQ(record.chosenScope, 9);
    EXPECT_EQ(record.syncType, 3);
    const ConduitConfig& seen = dialog.seen;
    EXPECT_EQ(seen.version, 1);
    EXPECT_EQ(seen.size, 352);
    EXPECT_EQ(seen.hostWord1, 0);
    EXPECT_EQ(seen.userName[0], 0);
    EXPECT_EQ(seen.defaultAction, 3);
    EXPECT_EQ(seen.nextAction, 3);
    EXPECT_EQ(seen.chosenAction, 3);
    EXPECT_EQ(seen.chosenScope, 2);

    dialog.answer = 0;
    dialog.action = 6;
    dialog.asDefault = false;
    EXPECT_EQ(ConfigureConduit(&record), 0);
    EXPECT_EQ(record.syncType, 6);
    EXPECT_EQ(record.chosenScope, 2);
    EXPECT_EQ(record.hostArea[0], 0xAB) << "the rest of the host's record is not touched";
}

TEST(ConfigureConduit, NoDialogCountsAsCancel) {
    DialogRunner* previous = SetCurrentDialogRunner(nullptr);
    LegacyConfigRecord record{};
    record.syncType = 2;
    record.chosenScope = 1;
    EXPECT_EQ(ConfigureConduit(&record), -1);
    EXPECT_EQ(record.syncType, 2);
    EXPECT_EQ(record.chosenScope, 1);
    uint32_t size = sizeof(ConduitConfig);
    ConduitConfig config = MakeConfig();
    EXPECT_EQ(CfgConduit(0, &config, &size), 0);
    EXPECT_EQ(config.chosenAction, 77);
    SetCurrentDialogRunner(previous);
}

TEST(OpenConduit, NullFirstArgumentRefused) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(0);
    EXPECT_EQ(OpenConduit(nullptr, &settings), -1);
    EXPECT_TRUE(env.handheld->CalledOperations().empty());
    EXPECT_TRUE(env.log.Entries().empty());
    int host = 0;
    EXPECT_EQ(OpenConduit(&host, nullptr), -1);
}

// The export runs the synchronizer on the platform installed as current.
TEST(OpenConduit, RunsTheActionOfTheSyncTypeOnTheCurrentPlatform) {
    test::HandheldTest env;
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    SyncSettings settings = env.Settings(kSlowSync);
    int host = 0;
    EXPECT_EQ(OpenConduit(&host, &settings), 0);
    EXPECT_EQ(test::ReportOf(env), test::kExampleReport);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), 5u) << "through the run's read cache";

    test::WriteFile(env.desktopDir.path() / "ToHH" / "ZOVExerDb.csv", "Categories\n1,Cardio\n\nCategory\n2,Run,Cardio,8\n");
    settings = env.Settings(kCopyToHandheld);
    EXPECT_EQ(OpenConduit(&host, &settings), 0);
    EXPECT_EQ(env.log.Entries(),
              (std::vector<handheld::SimLogEntry>{{"ZOVDiet. 1 exercises copied to handheld.", kActivitySummary}}));
}

}  // namespace
}  // namespace zov
