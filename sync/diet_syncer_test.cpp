// The synchronizer object: dispatch of the do-nothing types, the link and
// the run entries it leaves in the HotSync log.
#include <gtest/gtest.h>

#include "conduit/exports.h"
#include "sync/conduit_log.h"
#include "sync/diet_syncer.h"
#include "tests/test_support.h"

namespace zov {
namespace {

class DoNothingTypes : public ::testing::TestWithParam<int32_t> {};

TEST_P(DoNothingTypes, TouchNothing) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(GetParam());
    int host = 0;
    EXPECT_EQ(OpenConduit(&host, &settings), 0);
    EXPECT_TRUE(env.handheld->CalledOperations().empty()) << "no handheld call";
    EXPECT_TRUE(env.log.Entries().empty()) << "no log entry";
    EXPECT_TRUE(test::ListFiles(env.desktopDir.path()).empty()) << "no file";
    EXPECT_TRUE(test::ListFiles(env.handheldDir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(SyncTypes, DoNothingTypes,
                         ::testing::Values(-1, -100, INT32_MIN, 2, 4, 5, 6, 7, 8, 100, INT32_MAX));

TEST(RecordSyncer, LinkMarksStartAndEndOfRun) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(6);
    {
        DietSyncer syncer(&settings, 3);
        ASSERT_NE(syncer.Log(), nullptr);
        EXPECT_STREQ(syncer.Log()->ConduitName(), "ZOVDiet");
        ASSERT_EQ(syncer.OpenSyncLink(), 0);
        EXPECT_NE(syncer.LinkHandle(), 0u);
        ASSERT_EQ(env.log.Entries().size(), 3u);
        EXPECT_EQ(env.log.Entries()[0].activity, 19);
        EXPECT_EQ(env.log.Entries()[1].activity, 20);
        EXPECT_EQ(env.log.Entries()[2].activity, 19);
        for (const auto& entry : env.log.Entries()) EXPECT_EQ(entry.text, "");

        EXPECT_EQ(syncer.CloseSyncLink(1), 0);
        EXPECT_EQ(syncer.LinkHandle(), 0u);
        ASSERT_EQ(env.log.Entries().size(), 4u);
        EXPECT_EQ(env.log.Entries()[3].text, "ZOVDiet");
        EXPECT_EQ(env.log.Entries()[3].activity, 21);

        EXPECT_EQ(syncer.CloseSyncLink(0), 0) << "no link: nothing to do";
        EXPECT_EQ(env.log.Entries().size(), 4u);
        EXPECT_EQ(env.handheld->CallCount("ordinal-23"), 1u);
    }
    EXPECT_EQ(env.log.Entries().size(), 4u) << "destroying a syncer without a link writes nothing";
}

TEST(RecordSyncer, DestructorClosesAnOpenLinkAsSuccess) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(6);
    {
        DietSyncer syncer(&settings, 3);
        ASSERT_EQ(syncer.OpenSyncLink(), 0);
    }
    ASSERT_EQ(env.log.Entries().size(), 4u);
    EXPECT_EQ(env.log.Entries()[3].text, "ZOVDiet");
    EXPECT_EQ(env.log.Entries()[3].activity, 20);
    EXPECT_EQ(env.handheld->CallCount("ordinal-23"), 1u);
}

TEST(RecordSyncer, FailedLinkOpenMarksNothing) {
    test::HandheldTest env;
    env.handheld->InjectFailure("ordinal-22", 1, 0x4005, false);
    SyncSettings settings = env.Settings(6);
    DietSyncer syncer(&settings, 3);
    EXPECT_EQ(syncer.OpenSyncLink(), 0x4005);
    EXPECT_TRUE(env.log.Entries().empty());
}

TEST(RecordSyncer, CopiesTheSettings) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(1);
    settings.remoteCount = 5;
    DietSyncer syncer(&settings, 3);
    settings.syncType = 3;
    EXPECT_EQ(syncer.GetSyncType(), 1);
    syncer.SetSyncType(2);
    EXPECT_EQ(syncer.GetSyncType(), 2);
    EXPECT_STREQ(syncer.Settings().userFolder, env.desktopDir.hostFolder().c_str());
}

}  // namespace
}  // namespace zov
