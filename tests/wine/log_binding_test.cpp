// The HotSyncLog binding against our stand-in HSLOG20.dll: what the system
// logs through the imports (ordinal 52 and LogAddFormattedEntry) arrives in
// the log with its text and activity, read back through the stand-in's
// control interface.
#include <gtest/gtest.h>

#include <string>

#include "host/win/standin_control.h"
#include "platform/current_platform.h"
#include "platform/hotsync_log.h"
#include "platform/sync_manager.h"
#include "platform/win/install.h"

namespace {

class LogBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(control_.Load(&error)) << error;
        control_.ClearLog();
        control_.SetLogState(0);
    }
    void TearDown() override {
        control_.ClearLog();
        control_.SetLogState(0);
    }

    zov::host::StandInControl control_;
    zov::HotSyncLog* log_ = zov::WindowsHotSyncLog();
};

TEST_F(LogBindingTest, AddEntryArrivesWithTextAndActivity) {
    log_->AddEntry(" -- HH failed to read record: Record ID 7, Error 4003", 8);
    log_->AddEntry("", 19);
    auto entries = control_.LogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, " -- HH failed to read record: Record ID 7, Error 4003");
    EXPECT_EQ(entries[0].activity, 8);
    EXPECT_EQ(entries[1].text, "");
    EXPECT_EQ(entries[1].activity, 19);
}

TEST_F(LogBindingTest, FormattedEntryIsFormattedOnceAndPassedLiterally) {
    log_->AddFormattedEntry(20, "ZOVDiet. %d foods copied to handheld.", 42);
    // A text that itself holds conversions must reach the log unchanged: the
    // binding hands it over as the argument of "%s".
    log_->AddFormattedEntry(22, "ZOVDiet: Cannot open file '%s'.", "C:\\100%s\\%d.csv");
    log_->AddFormattedEntry(-1, "%7.2f|%g|%x", 0.125, 6.810000000000001, 0xABCu);
    auto entries = control_.LogEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "ZOVDiet. 42 foods copied to handheld.");
    EXPECT_EQ(entries[0].activity, 20);
    EXPECT_EQ(entries[1].text, "ZOVDiet: Cannot open file 'C:\\100%s\\%d.csv'.");
    EXPECT_EQ(entries[1].activity, 22);
    // glibc's results: the windows build formats with mingw's printf.
    EXPECT_EQ(entries[2].text, "   0.12|6.81|abc");
    EXPECT_EQ(entries[2].activity, -1);
}

TEST_F(LogBindingTest, LongFormattedTextIsCutToTheFormattingBuffer) {
    std::string longText(3000, 'x');
    log_->AddFormattedEntry(22, "%s", longText.c_str());
    log_->AddEntry(longText.c_str(), -1);
    auto entries = control_.LogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, std::string(zov::HotSyncLog::kMaxFormatted - 1, 'x'));
    EXPECT_EQ(entries[1].text, longText);  // a ready-made entry is not cut
}

TEST_F(LogBindingTest, StateQueryAnswersWhatTheLogHolds) {
    EXPECT_EQ(log_->GetState(), 0);
    control_.SetLogState(3);
    EXPECT_EQ(log_->GetState(), 3);
}

TEST(InstallWindowsPlatform, InstallsBindingsOnlyWhereNoneIsSet) {
    zov::SyncManager* previousManager = zov::SetCurrentSyncManager(nullptr);
    zov::HotSyncLog* previousLog = zov::SetCurrentHotSyncLog(nullptr);

    zov::InstallWindowsPlatform();
    EXPECT_EQ(zov::CurrentSyncManager(), zov::WindowsSyncManager());
    EXPECT_EQ(zov::CurrentHotSyncLog(), zov::WindowsHotSyncLog());

    class QuietLog : public zov::HotSyncLog {
        void AddEntry(const char*, int32_t) override {}
        void AddFormattedText(int32_t, const char*) override {}
        uint16_t GetState() override { return 0; }
    } own;
    zov::SetCurrentHotSyncLog(&own);
    zov::InstallWindowsPlatform();
    EXPECT_EQ(zov::CurrentHotSyncLog(), &own);

    zov::SetCurrentSyncManager(previousManager);
    zov::SetCurrentHotSyncLog(previousLog);
}

}  // namespace
