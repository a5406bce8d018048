// The synchronizer object: the dispatch of every type, the link and the run
// entries it leaves in the HotSync log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/conduit_log.h"
#include "sync/diet_syncer.h"
#include "tests/loaders_support.h"
#include "tests/param_names.h"
#include "tests/report_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

class DoNothingTypes : public ::testing::TestWithParam<int32_t> {};

TEST_P(DoNothingTypes, TouchNothing) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(GetParam());
    DietSyncer syncer(env.platform, &settings, 3);
    EXPECT_EQ(syncer.Perform(), 0);
    EXPECT_TRUE(env.handheld->CalledOperations().empty()) << "no handheld call";
    EXPECT_TRUE(env.log.Entries().empty()) << "no log entry";
    EXPECT_TRUE(test::ListFiles(env.desktopDir.path()).empty()) << "no file";
    EXPECT_TRUE(test::ListFiles(env.handheldDir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(SyncTypes, DoNothingTypes,
                         ::testing::Values(-1, -100, INT32_MIN, 2, 4, 5, 6, 7, 8, 100, INT32_MAX),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return test::SpelledName(std::to_string(info.param));
                         });

TEST(RecordSyncer, LinkMarksStartAndEndOfRun) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(6);
    {
        DietSyncer syncer(env.platform, &settings, 3);
        ASSERT_NE(syncer.Log(), nullptr);
        EXPECT_STREQ(syncer.Log()->ConduitName(), "ZOVDiet");
        ASSERT_EQ(syncer.OpenSyncLink(), 0);
        EXPECT_NE(syncer.LinkHandle(), 0u);
        ASSERT_EQ(env.log.Entries().size(), 3u);
        EXPECT_EQ(env.log.Entries()[0].activity, kActivityRunMarker);
        EXPECT_EQ(env.log.Entries()[1].activity, kActivityRunSucceeded);
        EXPECT_EQ(env.log.Entries()[2].activity, kActivityRunMarker);
        for (const auto& entry : env.log.Entries()) EXPECT_EQ(entry.text, "");

        EXPECT_EQ(syncer.CloseSyncLink(1), 0);
        EXPECT_EQ(syncer.LinkHandle(), 0u);
        ASSERT_EQ(env.log.Entries().size(), 4u);
        EXPECT_EQ(env.log.Entries()[3].text, "ZOVDiet");
        EXPECT_EQ(env.log.Entries()[3].activity, kActivityRunFailed);

        EXPECT_EQ(syncer.CloseSyncLink(0), 0) << "no link: nothing to do";
        EXPECT_EQ(env.log.Entries().size(), 4u);
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseLink), 1u);
    }
    EXPECT_EQ(env.log.Entries().size(), 4u) << "destroying a syncer without a link writes nothing";
}

TEST(RecordSyncer, DestructorClosesAnOpenLinkAsSuccess) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(6);
    {
        DietSyncer syncer(env.platform, &settings, 3);
        ASSERT_EQ(syncer.OpenSyncLink(), 0);
    }
    ASSERT_EQ(env.log.Entries().size(), 4u);
    EXPECT_EQ(env.log.Entries()[3].text, "ZOVDiet");
    EXPECT_EQ(env.log.Entries()[3].activity, kActivityRunSucceeded);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseLink), 1u);
}

TEST(RecordSyncer, FailedLinkOpenMarksNothing) {
    test::HandheldTest env;
    env.handheld->InjectFailure(handheld::SimOp::OpenLink, 1, 0x4005, false);
    SyncSettings settings = env.Settings(6);
    DietSyncer syncer(env.platform, &settings, 3);
    EXPECT_EQ(syncer.OpenSyncLink(), 0x4005);
    EXPECT_TRUE(env.log.Entries().empty());
}

TEST(RecordSyncer, CopiesTheSettings) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(1);
    settings.remoteCount = 5;
    DietSyncer syncer(env.platform, &settings, 3);
    settings.syncType = 3;
    EXPECT_EQ(syncer.GetSyncType(), 1);
    syncer.SetSyncType(2);
    EXPECT_EQ(syncer.GetSyncType(), 2);
    EXPECT_STREQ(syncer.Settings().userFolder, env.desktopDir.hostFolder().c_str());
}

TEST(DietSyncerPerform, FastAndSlowSyncWriteTheReportReadingEachRecordOnce) {
    test::HandheldTest env;
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    for (int32_t type : {kFastSync, kSlowSync}) {
        env.handheld->ResetCounters();
        SyncSettings settings = env.Settings(type);
        DietSyncer syncer(env.platform, &settings, 3);
        EXPECT_EQ(syncer.Perform(), 0);
        EXPECT_EQ(test::ReportOf(env), test::kExampleReport) << "type " << type;
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), 5u) << "the run's read cache: each record once";
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::OpenLink), 0u) << "no link is opened";
    }
    EXPECT_TRUE(env.log.Entries().empty()) << "a report that succeeds logs nothing";
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
}

// A food list and an exercise list of one item each in the desktop's ToHH.
void WriteOneItemLists(const test::HandheldTest& env) {
    test::WriteFile(env.desktopDir.path() / "ToHH" / "ZOVFoodDb.csv",
                    "Categories\n0,Unfiled\n\nCategory\n1,Apple,Fruit,1,3,52,0.2,0,1,14,2.4,10,0.3,0.5\n");
    test::WriteFile(env.desktopDir.path() / "ToHH" / "ZOVExerDb.csv",
                    "Categories\n1,Cardio\n\nCategory\n2,Running,Cardio,8.5\n");
}

TEST(DietSyncerPerform, CopyToHandheldRunsFoodsThenExercises) {
    test::HandheldTest env;
    WriteOneItemLists(env);
    SyncSettings settings = env.Settings(kCopyToHandheld);
    DietSyncer syncer(env.platform, &settings, 3);
    EXPECT_EQ(syncer.Perform(), 0);
    EXPECT_EQ(env.log.Entries(), (std::vector<handheld::SimLogEntry>{{"ZOVDiet. 1 foods copied to handheld.", kActivitySummary},
                                                                     {"ZOVDiet. 1 exercises copied to handheld.", kActivitySummary}}));
    handheld::PdbFile foods;
    ASSERT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(), env.handheldDir.str(), "ZOVFoodDb", &foods, nullptr));
    EXPECT_EQ(foods.records.size(), 1u);
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::OpenLink), 0u) << "no link is opened";
}

// Without a handheld every action ends as it would on one that has none of
// its databases, and says nothing: not even a load whose files are there.
TEST(DietSyncerPerform, WithoutAHandheldNoActionWritesOrLogs) {
    test::HandheldTest env;
    WriteOneItemLists(env);
    const std::vector<std::string> desktopBefore = test::ListFiles(env.desktopDir.path());
    Platform none = env.platform;
    none.syncManager = nullptr;
    for (int32_t type : {kFastSync, kSlowSync, kCopyToHandheld}) {
        SyncSettings settings = env.Settings(type);
        DietSyncer syncer(none, &settings, 3);
        EXPECT_EQ(syncer.Perform(), 0) << "type " << type;
    }
    {
        SyncSettings settings = env.Settings(kFastSync);
        RecordSyncer mirror(none, &settings, 3);
        EXPECT_EQ(mirror.Perform(), kSyncErrNotFound) << "the mirror finds no handheld to link to";
    }
    EXPECT_TRUE(env.log.Entries().empty());
    EXPECT_EQ(test::ListFiles(env.desktopDir.path()), desktopBefore) << "no report, no mark, no backup";
    EXPECT_TRUE(env.handheld->CalledOperations().empty()) << "the attached handheld was never asked";
    EXPECT_TRUE(test::ListFiles(env.handheldDir.path()).empty());
}

}  // namespace
}  // namespace zov
