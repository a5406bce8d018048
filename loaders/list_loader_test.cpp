// The lists to the handheld: the food and exercise loaders, one after the
// other as SyncType 3 runs them, against the simulated handheld.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaders/list_loader.h"
#include "tests/loaders_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using handheld::PdbFile;
using handheld::SimLogEntry;
using test::Bytes;
using test::Category;
using test::CategoryBlock;
using test::ExerciseRecord;
using test::FoodRecord;

const char kFoodHeader[] =
    "Category,Name,Type,Serving,Unit,Calories,Total fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein,Other\n";
const char kApple[] = "1,Apple,Fruit,1,3,52,0.2,0,1,14,2.4,10,0.3,0.5\n";
const Bytes kAppleRecord = FoodRecord(1000000, 1, 10000, 3,
                                      {520000, 2000, 0, 10000, 140000, 24000, 100000, 3000, 5000}, "Apple", "Fruit");

class Loaders : public ::testing::Test {
protected:
    void WriteInput(const std::string& file, const std::string& bytes) {
        test::WriteFile(env.desktopDir.path() / "ToHH" / file, bytes);
    }
    void RunLists() {
        SyncSettings settings = env.Settings(kCopyToHandheld);
        ListLoader loader(env.platform);
        EXPECT_EQ(loader.LoadFoodDatabase(settings), 0);
        EXPECT_EQ(loader.LoadExerciseDatabase(settings), 0);
        // The synchronisation ends: the handheld settles what it deferred.
        EXPECT_EQ(env.handheld->EndSession(), std::vector<handheld::CardFailure>{});
    }
    // The database as the handheld holds it; fails the test when missing.
    PdbFile Database(const std::string& name) {
        PdbFile file;
        std::string error;
        EXPECT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                               env.handheldDir.str(), name, &file, &error)) << name << ": " << error;
        return file;
    }
    bool HasDatabase(const std::string& name) {
        PdbFile file;
        return handheld::ReadDatabaseFile(*DefaultFileSystem(), env.handheldDir.str(), name, &file, nullptr);
    }
    // An earlier list on the handheld, and the bytes of its file.
    std::string PlaceOldDatabase(const std::string& name) {
        PdbFile old;
        old.name = name;
        old.type = 0x4F4C4421;  // 'OLD!'
        old.creator = kListCreator;
        old.appInfo = CategoryBlock({{0, "Old"}});
        old.records.push_back({0x40, 7, Bytes(132, 0xAB)});
        std::string error;
        EXPECT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), env.handheldDir.str(), old, &error)) << error;
        return test::ReadFile(env.handheldDir.path() / (name + ".pdb"));
    }
    std::vector<Bytes> RecordData(const PdbFile& file) {
        std::vector<Bytes> data;
        for (const auto& record : file.records) data.push_back(record.data);
        return data;
    }

    test::HandheldTest env;
};

TEST_F(Loaders, BuildTheDatabasesWithTheirRecordsAndCategories) {
    WriteInput("ZOVFoodDb.csv", std::string("ZOVDiet food list\r\nCategories,,\r\n0,Unfiled\r\n1,Fruit\r\n\r\n") +
                                    "ignored before the header\r\n" + kFoodHeader + kApple +
                                    "2,\"Oats, rolled\",Grains,40,0,150,2.5,0,1,27,4,1,5,0\n");
    WriteInput("ZOVExerDb.csv", "Categories\n5,Cardio\n2,Strength\n\nCategory,Name,Type,METs\n"
                                "2,Running,Cardio,8.5\n5,Push-ups,Strength,3.8,extra,fields\n");
    RunLists();

    EXPECT_EQ(env.log.Entries(), (std::vector<SimLogEntry>{{"ZOVDiet. 2 foods copied to handheld.", kActivitySummary},
                                                           {"ZOVDiet. 2 exercises copied to handheld.", kActivitySummary}}));

    const PdbFile food = Database("ZOVFoodDb");
    EXPECT_EQ(food.type, kFoodListType);
    EXPECT_EQ(food.creator, kListCreator);
    EXPECT_EQ(food.attributes, kListDatabaseFlags);
    EXPECT_EQ(food.version, kListDatabaseVersion);
    EXPECT_EQ(food.appInfo, CategoryBlock({{0, "Unfiled"}, {1, "Fruit"}}));
    ASSERT_EQ(food.records.size(), 2u);
    EXPECT_EQ(food.records[0].data, kAppleRecord);
    EXPECT_EQ(food.records[1].data, FoodRecord(1000001, 2, 400000, 0,
                                               {1500000, 25000, 0, 10000, 270000, 40000, 10000, 50000, 0},
                                               "Oats, rolled", "Grains"));
    // Added as modified, in the category of field 0.
    EXPECT_EQ(food.records[0].attributes, 0x41);
    EXPECT_EQ(food.records[1].attributes, 0x42);
    EXPECT_NE(food.records[0].uniqueId, 0u);

    const PdbFile exercises = Database("ZOVExerDb");
    EXPECT_EQ(exercises.type, kExerciseListType);
    EXPECT_EQ(exercises.creator, kListCreator);
    EXPECT_EQ(exercises.attributes, kListDatabaseFlags);
    EXPECT_EQ(exercises.version, kListDatabaseVersion);
    EXPECT_EQ(exercises.appInfo, CategoryBlock({{5, "Cardio"}, {2, "Strength"}}));
    // Numbering restarts in each loader.
    EXPECT_EQ(RecordData(exercises), (std::vector<Bytes>{ExerciseRecord(1000000, 2, 85000, "Running", "Cardio"),
                                                         ExerciseRecord(1000001, 5, 38000, "Push-ups", "Strength")}));
    EXPECT_EQ(exercises.records[0].attributes, 0x42);
    EXPECT_EQ(exercises.records[1].attributes, 0x45);
}

TEST_F(Loaders, BlankLineLongNameAndLargeCategory) {
    const std::string forty = "Spaghetti bolognese with parmesan cheese";
    WriteInput("ZOVFoodDb.csv", std::string("Categories\n0,Unfiled\n\n") + kFoodHeader + "\n" + "4,\"" + forty +
                                    "\"," + forty + ",1,0\n" + "20,Odd,,1\n");
    RunLists();
    const PdbFile food = Database("ZOVFoodDb");
    ASSERT_EQ(food.records.size(), 3u);
    EXPECT_EQ(food.records[0].data, FoodRecord(1000000, 0, 0, 0, std::vector<uint32_t>(9, 0), "", ""));
    EXPECT_EQ(food.records[1].data,
              FoodRecord(1000001, 4, 10000, 0, std::vector<uint32_t>(9, 0), forty.substr(0, 31), forty.substr(0, 31)));
    // The record keeps category 20; the handheld's attribute byte has room for
    // its low four bits only.
    EXPECT_EQ(food.records[2].data, FoodRecord(1000002, 20, 10000, 0, std::vector<uint32_t>(9, 0), "Odd", ""));
    EXPECT_EQ(food.records[2].attributes, 0x40 | (20 & 0x0F));
}

struct CategoryCase {
    const char* name;
    std::string section;  // the lines after the marker
    std::vector<Category> food;
    std::vector<Category> exercise;
    size_t records;       // of the two data lines behind the section
};

class CategorySection : public Loaders, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategorySection, FillsTheBlock) {
    const CategoryCase& c = GetParam();
    const std::string data = "1,Apple,Fruit,1\n2,Pear,Fruit,1\n";
    WriteInput("ZOVFoodDb.csv", "Categories\n" + c.section + data);
    WriteInput("ZOVExerDb.csv", "Categories\n" + c.section + data);
    RunLists();
    const PdbFile food = Database("ZOVFoodDb");
    const PdbFile exercises = Database("ZOVExerDb");
    EXPECT_EQ(food.appInfo, CategoryBlock(c.food));
    EXPECT_EQ(exercises.appInfo, CategoryBlock(c.exercise));
    EXPECT_EQ(food.records.size(), c.records);
    EXPECT_EQ(exercises.records.size(), c.records);
}

std::string Numbered(int from, int to) {
    std::string lines;
    for (int i = from; i <= to; ++i) lines += std::to_string(i + 10) + ",Cat" + std::to_string(i) + "\n";
    return lines;
}
std::vector<Category> NumberedCategories(int count, bool fromField) {
    std::vector<Category> categories;
    for (int i = 0; i < count; ++i)
        categories.push_back({static_cast<uint32_t>(fromField ? i + 10 : i), "Cat" + std::to_string(i)});
    return categories;
}

const std::string kLongName = "A category name well over thirty-one characters";

INSTANTIATE_TEST_SUITE_P(
    Cases, CategorySection,
    ::testing::Values(
        CategoryCase{"EmptyLineEndsTheList", "0,Unfiled\n1,Breakfast\n\nCategory\n",
                     {{0, "Unfiled"}, {1, "Breakfast"}}, {{0, "Unfiled"}, {1, "Breakfast"}}, 2},
        CategoryCase{"ExerciseNumbersFromFieldZero", "5,Cardio\n2,Strength\n\nCategory\n",
                     {{0, "Cardio"}, {1, "Strength"}}, {{5, "Cardio"}, {2, "Strength"}}, 2},
        CategoryCase{"EmptyNameEndsTheListKeepingTheNumber", "7,Snacks\n3,\nCategory\n",
                     {{0, "Snacks"}, {1, ""}}, {{7, "Snacks"}, {3, ""}}, 2},
        CategoryCase{"EmptyFieldZeroEndsTheList", "7,Snacks\n,Ignored\nCategory\n",
                     {{0, "Snacks"}}, {{7, "Snacks"}}, 2},
        CategoryCase{"NameCutTo31", "1," + kLongName + "\n\nCategory\n",
                     {{0, kLongName.substr(0, 31)}}, {{1, kLongName.substr(0, 31)}}, 2},
        CategoryCase{"SeventeenLines: the 17th goes to the header search",
                     Numbered(0, 16) + "Category\n", NumberedCategories(16, false), NumberedCategories(16, true), 2},
        CategoryCase{"HeaderRightAfterTheCategories", "0,Unfiled\n1,Fruit\nCategory,Name\n",
                     {{0, "Unfiled"}, {1, "Fruit"}, {2, "Name"}, {3, "Apple"}, {4, "Pear"}},
                     {{0, "Unfiled"}, {1, "Fruit"}, {0, "Name"}, {1, "Apple"}, {2, "Pear"}}, 0},
        CategoryCase{"EmptyLineRightAfterTheMarker", "\n0,Unfiled\nCategory\n", {}, {}, 2}),
    [](const ::testing::TestParamInfo<CategoryCase>& info) {
        std::string name = info.param.name;
        return name.substr(0, name.find(':'));
    });

TEST_F(Loaders, NoHeaderLineGivesCategoriesAndNoRecords) {
    WriteInput("ZOVFoodDb.csv", std::string("Categories\n0,Unfiled\n\n") + kApple);
    RunLists();
    EXPECT_EQ(env.log.Entries(), (std::vector<SimLogEntry>{{"ZOVDiet. 0 foods copied to handheld.", kActivitySummary}}));
    const PdbFile food = Database("ZOVFoodDb");
    EXPECT_EQ(food.appInfo, CategoryBlock({{0, "Unfiled"}}));
    EXPECT_TRUE(food.records.empty());
}

struct BadInputCase {
    const char* name;
    std::string input;
    std::string shownLine;
};

class BadCategorySection : public Loaders, public ::testing::WithParamInterface<BadInputCase> {};

// The existing list stays exactly as it was: nothing on the handheld is
// touched before a usable category section has been read.
TEST_P(BadCategorySection, IsReportedAndLeavesTheHandheldAlone) {
    const BadInputCase& c = GetParam();
    const std::string oldFood = PlaceOldDatabase("ZOVFoodDb");
    const std::string oldExercises = PlaceOldDatabase("ZOVExerDb");
    WriteInput("ZOVFoodDb.csv", c.input);
    WriteInput("ZOVExerDb.csv", c.input);
    env.handheld->ResetCounters();
    RunLists();
    EXPECT_EQ(env.log.Entries(),
              (std::vector<SimLogEntry>{{"ZOVFoodDb.csv: Invalid category format '" + c.shownLine + "'", kActivityFailure},
                                        {"ZOVExerDb.csv: Invalid category format '" + c.shownLine + "'", kActivityFailure}}));
    EXPECT_TRUE(env.handheld->CalledOperations().empty());
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "ZOVFoodDb.pdb"), oldFood);
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "ZOVExerDb.pdb"), oldExercises);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCategorySection,
    ::testing::Values(BadInputCase{"EmptyFile", "", ""},
                      BadInputCase{"NoMarker", "categories\r\n0,Unfiled\r\nlast line", "last line"},
                      BadInputCase{"MarkerIsTheLastLine", "Food list\r\nCategories\r\n", "Categories\n"},
                      BadInputCase{"CtrlZRightAfterTheMarker", "Categories\n\x1A" "0,Unfiled\n", "Categories\n"}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

TEST_F(Loaders, MissingFoodFileStillLoadsTheExercises) {
    const std::string oldFood = PlaceOldDatabase("ZOVFoodDb");
    WriteInput("ZOVExerDb.csv", "Categories\n1,Cardio\n\nCategory\n2,Running,Cardio,8.5\n");
    env.handheld->ResetCounters();
    RunLists();
    EXPECT_EQ(env.log.Entries(), (std::vector<SimLogEntry>{{"ZOVDiet. 1 exercises copied to handheld.", kActivitySummary}}));
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "ZOVFoodDb.pdb"), oldFood);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::DeleteDatabase), 1u) << "only the exercise list is deleted";
    EXPECT_EQ(Database("ZOVExerDb").records.size(), 1u);
}

// A handheld database holds 65535 records: a list of exactly that many
// items loads whole; one item more is refused before anything is deleted,
// so the old list stays as it was and the log says why.
TEST_F(Loaders, ListLongerThanTheHandheldHoldsKeepsTheOldList) {
    const std::string oldExercises = PlaceOldDatabase("ZOVExerDb");
    std::string items;
    for (int32_t i = 0; i < kMaxListItems; ++i) items += "2,Run\n";
    WriteInput("ZOVFoodDb.csv", std::string("Categories\n0,Unfiled\n\n") + kFoodHeader + items);
    WriteInput("ZOVExerDb.csv", "Categories\n1,Cardio\n\nCategory\n" + items + "2,One too many\n");
    env.handheld->ResetCounters();
    RunLists();
    EXPECT_EQ(env.log.Entries(),
              (std::vector<SimLogEntry>{
                  {"ZOVDiet. 65535 foods copied to handheld.", kActivitySummary},
                  {"ZOVExerDb.csv: more than 65535 items, more than the handheld holds; its list is kept.",
                   kActivityFailure}}));
    EXPECT_EQ(Database("ZOVFoodDb").records.size(), 65535u);
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "ZOVExerDb.pdb"), oldExercises);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::DeleteDatabase), 1u) << "only the food list is replaced";
}

TEST_F(Loaders, BadFoodCategoriesStillLoadTheExercises) {
    WriteInput("ZOVFoodDb.csv", "no marker\n");
    WriteInput("ZOVExerDb.csv", "Categories\n1,Cardio\n\nCategory\n2,Running,Cardio,8.5\n");
    RunLists();
    EXPECT_EQ(env.log.Entries(),
              (std::vector<SimLogEntry>{{"ZOVFoodDb.csv: Invalid category format 'no marker\n'", kActivityFailure},
                                        {"ZOVDiet. 1 exercises copied to handheld.", kActivitySummary}}));
    EXPECT_FALSE(HasDatabase("ZOVFoodDb"));
    EXPECT_EQ(Database("ZOVExerDb").records.size(), 1u);
}

TEST_F(Loaders, FailedAddStopsTheListAndAsksForItsDeletion) {
    PlaceOldDatabase("ZOVFoodDb");
    WriteInput("ZOVFoodDb.csv", std::string("Categories\n0,Unfiled\n\n") + kFoodHeader + kApple + kApple + kApple +
                                    kApple);
    WriteInput("ZOVExerDb.csv", "Categories\n1,Cardio\n\nCategory\n2,Running,Cardio,8.5\n");
    env.handheld->ResetCounters();
    env.handheld->InjectFailure(handheld::SimOp::WriteRecord, 3, 0x4005, false);
    RunLists();
    EXPECT_EQ(env.log.Entries(), (std::vector<SimLogEntry>{{"ZOVDiet: Cannot wirte db.", kActivityFailure},
                                                           {"ZOVDiet. 2 foods copied to handheld.", kActivitySummary},
                                                           {"ZOVDiet. 1 exercises copied to handheld.", kActivitySummary}}));
    // Foods: delete, create, three adds (the third failing), delete while
    // open, close; then the exercises with one add.
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::DeleteDatabase), 3u);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CreateDatabase), 2u);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::WriteRecord), 4u);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseDatabase), 2u);
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
    EXPECT_FALSE(HasDatabase("ZOVFoodDb")) << "the simulated handheld honours the deletion of an open database";
    EXPECT_EQ(Database("ZOVExerDb").records.size(), 1u);
}

// The category block that cannot be written fails the list like a record
// that cannot be added: logged, and the new list deleted.
TEST_F(Loaders, FailedCategoryBlockIsReported) {
    PlaceOldDatabase("ZOVFoodDb");
    WriteInput("ZOVFoodDb.csv", std::string("Categories\n0,Unfiled\n\n") + kFoodHeader + kApple);
    env.handheld->InjectFailure(handheld::SimOp::WriteAppInfoBlock, 1, 0x4005, false);
    RunLists();
    EXPECT_EQ(env.log.Entries(), (std::vector<SimLogEntry>{{"ZOVDiet: Cannot wirte db.", kActivityFailure},
                                                           {"ZOVDiet. 0 foods copied to handheld.", kActivitySummary}}));
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::WriteRecord), 0u);
    EXPECT_FALSE(HasDatabase("ZOVFoodDb"));
}

TEST_F(Loaders, FailedCreationIsReported) {
    PlaceOldDatabase("ZOVFoodDb");
    WriteInput("ZOVFoodDb.csv", std::string("Categories\n0,Unfiled\n\n") + kFoodHeader + kApple);
    env.handheld->InjectFailure(handheld::SimOp::CreateDatabase, 1, 0x4005, false);
    RunLists();
    EXPECT_EQ(env.log.Entries(), (std::vector<SimLogEntry>{{"Cannot create ZOVFoodDb.", kActivityFailure}}));
    EXPECT_FALSE(HasDatabase("ZOVFoodDb")) << "the old list was deleted before the creation";
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::WriteRecord), 0u);
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
}

}  // namespace
}  // namespace zov
