// The report writer: the file it writes from a diary, its day and run rules,
// and its failure paths with the log entries each leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/record_read_cache.h"
#include "report/report_writer.h"
#include "tests/param_names.h"
#include "tests/report_reference.h"
#include "tests/report_support.h"

namespace zov {
namespace {

using handheld::SimLogEntry;

const char kCannotRead[] = "ZOVDiet: Cannot read record.";

// The report's first three blocks for the example profile.
std::string ExampleHead() {
    const std::string report = test::kExampleReport;
    return report.substr(0, report.find("\r\nDiet:"));
}

bool HostFileExists(const std::string& hostPath) {
    return std::filesystem::is_regular_file(DefaultFileSystem()->MapPath(hostPath.c_str()));
}

class ReportWriter : public ::testing::Test {
protected:
    // The report writer over `manager` (the handheld, or a decorator
    // around it).
    int32_t Write(SyncManager* manager, const SyncSettings& settings) {
        const Platform platform = env.With(manager);
        auto writer = std::make_unique<::zov::ReportWriter>(platform);
        return writer->CopyReportToDesktop(settings);
    }
    // One report as a run makes it: a record read cache around `manager`
    // handed in as the Sync Manager.
    int32_t RunCached(SyncManager* manager) {
        RecordReadCache cache(manager);
        return Write(&cache, env.Settings(0));
    }
    int32_t RunCached() { return RunCached(env.handheld.get()); }
    // The report writer alone: every pass reads from the handheld.
    int32_t RunWriter(const SyncSettings& settings) { return Write(env.handheld.get(), settings); }
    int32_t RunWriter() { return RunWriter(env.Settings(0)); }

    std::vector<SimLogEntry> Failures(size_t count) const {
        return std::vector<SimLogEntry>(count, SimLogEntry{kCannotRead, kActivityFailure});
    }
    void ExpectDatabaseClosed() {
        EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseDatabase), 1u);
    }

    test::HandheldTest env;
};

TEST_F(ReportWriter, ExampleReportByteForByteWithAndWithoutTheCache) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    for (bool cached : {false, true}) {
        EXPECT_EQ(cached ? RunCached() : RunWriter(), 1);
        EXPECT_EQ(test::ReportOf(env), test::kExampleReport) << (cached ? "cached" : "uncached");
    }
    EXPECT_TRUE(env.log.Entries().empty()) << "a report that succeeds logs nothing";
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::OpenDatabase), 2u);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseDatabase), 2u);
}

TEST_F(ReportWriter, NoRecordsGiveTheProfileBlocksOnly) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(test::ReportOf(env), ExampleHead());
    EXPECT_TRUE(env.log.Entries().empty());
    ExpectDatabaseClosed();
}

TEST_F(ReportWriter, ProfileValues) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    diary.profile.activityLevel = 5;  // beyond the table
    diary.profile.userName = std::string(44, 'U');  // fills its width
    diary.profile.notes = "a, \"quoted\" note";
    for (uint16_t gender : {1, 256, 65535}) {
        diary.profile.gender = gender;
        diary.WriteTo(env.handheldDir.str());
        EXPECT_EQ(RunWriter(), 1);
        const std::string report = test::ReportOf(env);
        const std::string start = "User:,\"" + std::string(44, 'U') + "\"\r\nGender:,\"Female\"\r\nDate of birth:";
        EXPECT_EQ(report.substr(0, start.size()), start) << gender;
        EXPECT_NE(report.find("\r\nActivity level:,\r\nNotes:,\"a, \"\"quoted\"\" note\"\r\n"), std::string::npos);
    }
    // Quotes in the user name are doubled too; the fields around stay.
    diary.profile.userName = "Pat \"the cat\"";
    diary.profile.notes = std::string(256, '"');  // fills its width
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    const std::string report = test::ReportOf(env);
    const std::string start = "User:,\"Pat \"\"the cat\"\"\"\r\nGender:,\"Female\"\r\n";
    EXPECT_EQ(report.substr(0, start.size()), start);
    EXPECT_NE(report.find("\r\nNotes:,\"" + std::string(512, '"') + "\"\r\n\r\nGoal weight:"), std::string::npos);
}

// The profile is the first 410 bytes of the block whatever its length: a
// longer block reports that it did not fit, and what it delivered is used.
// Bytes behind 410 play no part; a block cut short reads zeros behind its
// end.
struct ProfileBlockCase {
    size_t size;
    bool fullProfile;  // the example's profile lines, else all zero
};

class ProfileBlockSizes : public ReportWriter, public ::testing::WithParamInterface<ProfileBlockCase> {};

TEST_P(ProfileBlockSizes, GiveTheFirst410Bytes) {
    const ProfileBlockCase& c = GetParam();
    test::Diary diary = test::ExampleDiary();
    diary.hasProfile = c.size > 0;
    diary.profileBlock = EncodeProfileBlock(diary.profile);
    diary.profileBlock.resize(c.size, 0xFF);  // what lies behind 410 bytes is never read
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunCached(), 1);
    const std::string report = test::ReportOf(env);
    EXPECT_TRUE(env.log.Entries().empty());
    if (c.fullProfile) {
        EXPECT_EQ(report, test::kExampleReport);
    } else {
        EXPECT_EQ(report.substr(0, 33), "User:,\"\"\r\nGender:,\"Male\"\r\nDate of");
        EXPECT_NE(report.find("\r\n,,,,,,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00\r\n"),
                  std::string::npos);
        // Exercise calories come from the profile's weight: 0 without it.
        EXPECT_NE(report.find("18:00,\"Walking\",\"Outdoor\",00:45,0\r\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileBlockSizes,
                         ::testing::Values(ProfileBlockCase{0, false}, ProfileBlockCase{409, true},
                                           ProfileBlockCase{410, true}, ProfileBlockCase{411, true},
                                           ProfileBlockCase{512, true}),
                         [](const ::testing::TestParamInfo<ProfileBlockCase>& info) {
                             return "Bytes" + std::to_string(info.param.size);
                         });

TEST_F(ReportWriter, AProfileBlockCutShortReadsZerosBehindItsEnd) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    diary.profileBlock = EncodeProfileBlock(diary.profile);
    diary.profileBlock.resize(profile_layout::kTargetNutrients + 4 * 3);  // calories, fat and cholesterol
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_NE(test::ReportOf(env).find("\r\n,,,,,,2200.00,  70.00, 300.00,   0.00,   0.00,   0.00,   0.00,   0.00\r\n"),
              std::string::npos);
}

TEST_F(ReportWriter, UnreadableOrMissingProfileReadsAsZeros) {
    test::Diary diary;
    diary.hasProfile = false;
    diary.WriteTo(env.handheldDir.str());
    const std::string zeroHead =
        "User:,\"\"\r\nGender:,\"Male\"\r\nDate of birth:,01/01/1904\r\nHeight:,0,cm\r\n,0,feet,0,inches\r\n"
        "Weight:,0,kg\r\n,0,lb\r\n,0,st,0,lb\r\nActivity level:,Sedentary\r\nNotes:,\"\"\r\n\r\n"
        "Goal weight:,0,kg\r\n,0,lb\r\n,0,st,0,lb\r\n\r\n"
        "Target Daily Nutrients:,,,,,,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\r\n"
        ",,,,,,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00\r\n";
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(test::ReportOf(env), zeroHead) << "no block";

    // A failed read after a good one in the same writer: nothing of the
    // earlier profile shows.
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    SyncSettings settings = env.Settings(0);
    auto writer = std::make_unique<::zov::ReportWriter>(env.platform);
    writer->CopyReportToDesktop(settings);
    env.handheld->InjectFailure(handheld::SimOp::ReadAppInfoBlock, 1, 0x4005, false);
    test::Diary empty;
    empty.WriteTo(env.handheldDir.str());
    writer->CopyReportToDesktop(settings);
    EXPECT_EQ(test::ReportOf(env), zeroHead) << "failed read";
    // The report goes on, but the failed read is not kept from the user.
    EXPECT_EQ(env.log.Entries(), (std::vector<handheld::SimLogEntry>{{"ZOVDiet: Cannot read record.", kActivityFailure}}));
}

// A diary that is there but cannot be opened, or whose record count cannot
// be had, is logged: the user is not left with an old or empty report and
// no word.
TEST_F(ReportWriter, AFailedOpenOrRecordCountIsLogged) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    test::WriteFile(env.desktopDir.path() / "ZOVDiet.csv", "previous report\r\n");
    env.handheld->InjectFailure(handheld::SimOp::OpenDatabase, 1, 0x4005, false);
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(test::ReportOf(env), "previous report\r\n");
    EXPECT_EQ(env.log.Entries(), (std::vector<handheld::SimLogEntry>{{"ZOVDiet: Cannot read record.", kActivityFailure}}));

    env.log.Clear();
    env.handheld->InjectFailure(handheld::SimOp::GetDBRecordCount, 1, 0x4005, false);
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(test::ReportOf(env).find("\r\nDiet:,"), std::string::npos) << "no record could be read";
    EXPECT_EQ(env.log.Entries(), (std::vector<handheld::SimLogEntry>{{"ZOVDiet: Cannot read record.", kActivityFailure}}));
}

TEST_F(ReportWriter, DaysAreBoundedByTheFirstAndLastDiaryDay) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    FoodValues first = test::FoodOn(1, 1, 0, 0, "first");
    first.time = 0;
    FoodValues lateFirst = first;
    lateFirst.time = 86399;
    FoodValues last = first;
    last.time = 4294967294u;
    FoodValues end = first;
    end.time = 4294967295u;
    FoodValues eve = first;
    eve.time = DiarySecondsOf(2040, 2, 5, 23, 59, 59);
    diary.Food(first).Food(last).Food(lateFirst).Food(end).Food(eve);
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(test::ReportOf(env),
              ExampleHead() +
                  "\r\nDiet:,02/05/2040\r\n"
                  "Time,Meal,Name,Type,Serving size,Serving units,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,"
                  "Sugar,Protein\r\n"
                  "23:59,Breakfast,\"first\",\"Test\", 1.000,serving,   0.00,   0.00,   0.00,   0.00,   0.00,   0.00,"
                  "   0.00,   0.00\r\n");
}

TEST_F(ReportWriter, ExerciseSectionsFollowRunsOfTheSameDay) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    ExerciseValues early = test::ExerciseOn(1, 1, 0, 0, "Early");
    early.time = 3600;  // 1904-01-01 01:00, like the starting group day
    diary.Exercise(early)
        .Exercise(test::ExerciseOn(7, 9, 18, 0, "A"))
        .Exercise(test::ExerciseOn(7, 10, 7, 0, "B"))
        .Exercise(test::ExerciseOn(7, 9, 19, 0, "C"));
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    const std::string heading = "Time,Name,Type,Exers. time,Calories burned\r\n";
    EXPECT_EQ(test::ReportOf(env), ExampleHead() +
                                       "01:00,\"Early\",\"Outdoor\",00:30,149\r\n"
                                       "\r\nExercises:,07/09/2002\r\n" + heading +
                                       "18:00,\"A\",\"Outdoor\",00:30,149\r\n"
                                       "\r\nExercises:,07/10/2002\r\n" + heading +
                                       "07:00,\"B\",\"Outdoor\",00:30,149\r\n"
                                       "\r\nExercises:,07/09/2002\r\n" + heading +
                                       "19:00,\"C\",\"Outdoor\",00:30,149\r\n");
}

TEST_F(ReportWriter, EveryWeightRowHasItsOwnHeading) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    diary.Weight(test::WeightOn(7, 12, 7, 0, 80)).Weight(test::WeightOn(7, 10, 7, 0, 81)).Weight(
        test::WeightOn(7, 11, 7, 0, 82));
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    const std::string report = test::ReportOf(env);
    const std::string section =
        "\r\nWeight:\r\nDate,Time,Weight(kg),Weight(lb),Weight(st'lb),Chest(cm/in),Waist(cm/in),Hips(cm/in),"
        "Bicep(cm/in),Forearm(cm/in),Thigh(cm/in),Calf(cm/in),BodyFat(%)\r\n";
    const std::string zeros = ",  0.00/  0.00,  0.00/  0.00,  0.00/  0.00,  0.00/  0.00,  0.00/  0.00,  0.00/  0.00,"
                              "  0.00/  0.00,0\r\n";
    EXPECT_EQ(report, ExampleHead() + section + "07/12/2002,07:00,80,176,12'08" + zeros + section +
                          "07/10/2002,07:00,81,178,12'10" + zeros + section + "07/11/2002,07:00,82,180,12'12" +
                          zeros);
}

TEST_F(ReportWriter, UnknownKindsAndShortRecordsAreReadButNotShown) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    std::vector<uint8_t> unknown = EncodeWeightRecord(test::WeightOn(7, 10, 7, 0, 80));
    unknown[3] = 3;
    std::vector<uint8_t> huge = unknown;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    // A food record cut after its meal: everything behind reads as zeros,
    // not as the full record read just before it.
    std::vector<uint8_t> shortFood = EncodeFoodRecord(test::FoodOn(7, 10, 9, 0, "Full"));
    shortFood.resize(10);
    std::vector<uint8_t> tiny = {0};  // shorter than its kind: a food record of zeros
    diary.Food(test::FoodOn(7, 10, 8, 0, "Full")).Raw(unknown).Raw(shortFood).Raw(huge).Raw(tiny);
    diary.WriteTo(env.handheldDir.str());
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(test::ReportOf(env), ExampleHead() +
                                       "\r\nDiet:,07/10/2002\r\n"
                                       "Time,Meal,Name,Type,Serving size,Serving units,Calories,Total Fat,"
                                       "Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\r\n"
                                       "08:00,Breakfast,\"Full\",\"Test\", 1.000,serving,   0.00,   0.00,   0.00,"
                                       "   0.00,   0.00,   0.00,   0.00,   0.00\r\n");
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), 5u) << "every record read once";
    EXPECT_TRUE(env.log.Entries().empty());
}

TEST_F(ReportWriter, MissingDatabaseTouchesNothing) {
    test::WriteFile(env.desktopDir.path() / "ZOVDiet.csv", "earlier report");
    EXPECT_EQ(RunCached(), 1);
    EXPECT_EQ(test::ReportOf(env), "earlier report");
    EXPECT_TRUE(env.log.Entries().empty());
    EXPECT_EQ(test::ListFiles(env.desktopDir.path()), std::vector<std::string>{"ZOVDiet.csv"});
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseDatabase), 0u);
}

TEST_F(ReportWriter, UnopenableReportFileIsLoggedAndTheDatabaseClosed) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    SyncSettings settings = env.Settings(0);
    const std::string folder = env.desktopDir.hostFolder() + "missing\\";
    std::snprintf(settings.userFolder, sizeof settings.userFolder, "%s", folder.c_str());
    EXPECT_EQ(RunWriter(settings), 1);
    EXPECT_EQ(env.log.Entries(),
              (std::vector<SimLogEntry>{{"ZOVDiet: Cannot open file '" + folder + "ZOVDiet.csv'.", kActivityFailure}}));
    ExpectDatabaseClosed();
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), 0u);
    EXPECT_TRUE(test::ListFiles(env.desktopDir.path()).empty());
}

TEST_F(ReportWriter, PathThatDoesNotFitIsRefusedWithWhatFits) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    const std::string base = env.desktopDir.hostFolder();
    for (size_t length : {size_t{244}, size_t{245}, size_t{255}}) {
        SCOPED_TRACE(length);
        SyncSettings settings = env.Settings(0);
        const std::string folder = base + std::string(length - base.size() - 1, 'x') + "\\";
        std::filesystem::create_directory(DefaultFileSystem()->MapPath(folder.c_str()));
        std::memcpy(settings.userFolder, folder.data(), folder.size());
        settings.userFolder[folder.size()] = '\0';
        env.log.Clear();
        EXPECT_EQ(RunWriter(settings), 1);
        const std::string path = folder + "ZOVDiet.csv";
        if (path.size() <= 255) {
            EXPECT_TRUE(env.log.Entries().empty());
            EXPECT_TRUE(HostFileExists(path)) << "the longest path that fits is used";
        } else {
            EXPECT_EQ(env.log.Entries(),
                      (std::vector<SimLogEntry>{{"ZOVDiet: Cannot open file '" + path.substr(0, 255) + "'.", kActivityFailure}}));
            EXPECT_FALSE(HostFileExists(path.substr(0, 255)));
        }
        EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
    }
    // A folder field with no terminator at all is taken as its 256 bytes.
    SyncSettings settings = env.Settings(0);
    std::memset(settings.userFolder, 'y', sizeof settings.userFolder);
    env.log.Clear();
    EXPECT_EQ(RunWriter(settings), 1);
    ASSERT_EQ(env.log.Entries().size(), 1u);
    EXPECT_EQ(env.log.Entries()[0].text, "ZOVDiet: Cannot open file '" + std::string(255, 'y') + "'.");
}

TEST_F(ReportWriter, FolderWithoutSeparatorAndASecondRun) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    SyncSettings settings = env.Settings(0);
    std::string folder = env.desktopDir.hostFolder();
    folder.pop_back();
    std::snprintf(settings.userFolder, sizeof settings.userFolder, "%s", folder.c_str());
    EXPECT_EQ(RunWriter(settings), 1);
    const std::string sibling = env.desktopDir.str() + "ZOVDiet.csv";
    EXPECT_EQ(test::ReadFile(sibling), test::kExampleReport);
    std::remove(sibling.c_str());

    test::WriteFile(env.desktopDir.path() / "ZOVDiet.csv", std::string(5000, 'z'));
    EXPECT_EQ(RunCached(), 1);
    EXPECT_EQ(test::ReportOf(env), test::kExampleReport) << "the file is emptied when opened";
}

// Read failures in a diary of four records: foods on 07/10 and 07/09, an
// exercise on 07/09, a weight on 07/10. A record that cannot be read ends
// the reading at it: every section holds the records before it, and the
// log has one entry for each pass of the day-by-day form that it ended (two
// per diet day written, the final search, the exercises, the weights), the
// same as the day-by-day reference gives.
struct ReadFailureCase {
    const char* what;
    uint32_t unreadable;                // index of the record that cannot be read
    std::vector<const char*> sections;  // markers of the sections left, in order
    size_t entries;
};

const char kDiet0709[] = "\r\nDiet:,07/09/2002\r\n";
const char kDiet0710[] = "\r\nDiet:,07/10/2002\r\n";
const char kFoodA[] = "08:15,Breakfast,\"A\"";
const char kFoodB[] = "19:30,Dinner,\"B\"";
const char kExercise[] = "\r\nExercises:,07/09/2002\r\n";
const char kWeight[] = "\r\nWeight:\r\n";

class ReportReadFailures : public ReportWriter, public ::testing::WithParamInterface<ReadFailureCase> {
protected:
    void SetUp() override {
        test::Diary diary;
        diary.profile = test::ExampleProfile();
        FoodValues a = test::FoodOn(7, 10, 8, 15, "A");
        FoodValues b = test::FoodOn(7, 9, 19, 30, "B");
        b.meal = 4;
        diary.Food(a).Food(b).Exercise(test::ExerciseOn(7, 9, 18, 0, "Walk")).Weight(test::WeightOn(7, 10, 7, 5, 80));
        diary.WriteTo(env.handheldDir.str());
    }
    void ExpectSections(const ReadFailureCase& c) {
        EXPECT_EQ(env.log.Entries(), Failures(c.entries));
        ExpectDatabaseClosed();
        const std::string report = test::ReportOf(env);
        EXPECT_EQ(report.substr(0, ExampleHead().size()), ExampleHead());
        std::vector<std::string> found;
        size_t from = 0;
        for (const char* marker : {kDiet0709, kFoodB, kDiet0710, kFoodA, kExercise, kWeight}) {
            const size_t at = report.find(marker);
            if (at == std::string::npos) continue;
            EXPECT_GE(at, from) << marker << " out of order";
            from = at;
            found.push_back(marker);
        }
        EXPECT_EQ(found, std::vector<std::string>(c.sections.begin(), c.sections.end()));
    }

};

TEST_P(ReportReadFailures, LeaveTheSectionsOfTheRecordsBefore) {
    const ReadFailureCase& c = GetParam();
    test::UnreadableRecord unreadable(env.handheld.get(), c.unreadable);
    EXPECT_EQ(Write(&unreadable, env.Settings(0)), 1);
    ExpectSections(c);
    EXPECT_EQ(test::CompareWithDayByDay(env, &unreadable), "");
}

TEST_P(ReportReadFailures, AReadThatFailsOnceEndsTheReadingAsAnUnreadableRecord) {
    const ReadFailureCase& c = GetParam();
    env.handheld->InjectFailure(handheld::SimOp::ReadRecordByIndex, c.unreadable + 1, 0x4005, false);
    EXPECT_EQ(RunCached(), 1);
    ExpectSections(c);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), std::min<uint32_t>(c.unreadable + 1, 4))
        << "nothing is read again";
}

INSTANTIATE_TEST_SUITE_P(
    Records, ReportReadFailures,
    ::testing::Values(
        ReadFailureCase{"none", 1000, {kDiet0709, kFoodB, kDiet0710, kFoodA, kExercise, kWeight}, 0},
        // Nothing read: the final search, the exercises and the weights
        // each meet the failure.
        ReadFailureCase{"first record", 0, {}, 3},
        // Only 07/10 seen: that day is written and 07/09 never is.
        ReadFailureCase{"second record", 1, {kDiet0710, kFoodA}, 2 * 1 + 3},
        ReadFailureCase{"the exercise", 2, {kDiet0709, kFoodB, kDiet0710, kFoodA}, 2 * 2 + 3},
        ReadFailureCase{"the weight", 3, {kDiet0709, kFoodB, kDiet0710, kFoodA, kExercise}, 2 * 2 + 3}),
    [](const ::testing::TestParamInfo<ReadFailureCase>& info) { return test::WordsName(info.param.what); });

TEST_F(ReportWriter, AnUnreadableRecordIsLoggedForEveryPassWithOrWithoutTheCache) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    test::UnreadableRecord failing(env.handheld.get(), 3);  // the weight reading

    EXPECT_EQ(Write(&failing, env.Settings(0)), 1);
    const std::string uncached = test::ReportOf(env);
    const auto uncachedLog = env.log.Entries();
    EXPECT_EQ(uncachedLog, Failures(2 * 2 + 1 + 1 + 1)) << "two per diet day, the final search, exercises, weights";

    env.log.Clear();
    EXPECT_EQ(RunCached(&failing), 1);
    EXPECT_EQ(test::ReportOf(env), uncached);
    EXPECT_EQ(env.log.Entries(), uncachedLog);
    EXPECT_EQ(uncached.find("\r\nWeight:\r\n"), std::string::npos);
    EXPECT_EQ(uncached.find("Bread roll"), std::string::npos) << "behind the unreadable record";
    EXPECT_NE(uncached.find("\"Walking\""), std::string::npos);
}

TEST_F(ReportWriter, EachRecordIsReadOnceWithOrWithoutTheCache) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    const uint32_t records = 5;
    EXPECT_EQ(RunWriter(), 1);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), records);
    const std::string uncached = test::ReportOf(env);

    env.handheld->ResetCounters();
    EXPECT_EQ(RunCached(), 1);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), records);
    EXPECT_EQ(test::ReportOf(env), uncached);
}

}  // namespace
}  // namespace zov
