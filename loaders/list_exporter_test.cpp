// The lists back to their files: what a load of the written file gives
// back, the file's layout, and the records and categories it cannot carry.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "loaders/csv_reader.h"
#include "loaders/list_exporter.h"
#include "platform/byte_order.h"
#include "tests/loaders_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using handheld::PdbFile;
using test::Bytes;
using test::CategoryBlock;
using test::ExerciseRecord;
using test::FoodRecord;

ListDatabaseImage Image(const PdbFile& file) {
    ListDatabaseImage image;
    image.type = file.type;
    image.creator = file.creator;
    image.categoryBlock = file.appInfo;
    for (const handheld::PdbRecord& record : file.records)
        image.records.push_back({static_cast<uint8_t>(record.attributes & 0x0F), record.data});
    return image;
}

ListDatabaseImage FoodImage(const std::vector<Bytes>& records, const Bytes& block = CategoryBlock({{0, "Unfiled"}})) {
    ListDatabaseImage image;
    image.type = kFoodListType;
    image.creator = kListCreator;
    image.categoryBlock = block;
    for (const Bytes& record : records)
        image.records.push_back({static_cast<uint8_t>(LoadBigEndian32(&record[4]) & 0x0F), record});
    return image;
}

class ListExporter : public ::testing::Test {
protected:
    void WriteInput(const std::string& file, const std::string& bytes) {
        test::WriteFile(env.desktopDir.path() / "ToHH" / file, bytes);
    }
    void Load() {
        const SyncSettings settings = env.Settings(kCopyToHandheld);
        ListLoader loader(env.platform);
        loader.LoadFoodDatabase(settings);
        loader.LoadExerciseDatabase(settings);
        EXPECT_EQ(env.handheld->EndSession(), std::vector<handheld::CardFailure>{});
    }
    PdbFile Database(const std::string& name) {
        PdbFile file;
        std::string error;
        EXPECT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                               env.handheldDir.str(), name, &file, &error)) << name << ": " << error;
        return file;
    }

    test::HandheldTest env;
};

// Loaded, exported, loaded again: the same category blocks and records,
// item numbers and attributes included; and the second export writes the
// same bytes as the first.
TEST_F(ListExporter, LoadedListsComeBackByteForByte) {
    const std::string forty = "Spaghetti bolognese with parmesan cheese";
    std::string categories = "Categories\r\n";
    for (int k = 0; k < 16; ++k) categories += std::to_string(k) + ",Group " + std::to_string(k) + "\r\n";
    WriteInput("ZOVFoodDb.csv",
               "Food\r\n" + categories +
                   "17,Ignored\r\nCategory\r\n"
                   "1,\"Grapes, red\",Fruit,1,11,104,0.2,0,3,27.3,1.4,23.4,1.1,0.0001\r\n"
                   "15,\"  Caf\xE9 cr\xE8me \",\"Drink \",250,3,-3,0.25,1.23456,214748.3647,-214748,,,,,-1\r\n"
                   "\r\n"
                   "4,\"" +
                   forty + "\"," + forty +
                   ",1,0\r\n"
                   "-1,\"He said \"\"hi\"\"\",x,0.5,-7,.5,3.,1.5x\r\n");
    WriteInput("ZOVExerDb.csv",
               "Categories\r\n5,Cardio\r\n-2,\"Strength, core\"\r\n9,\r\nCategory,Name\r\n"
               "5,\"Running, 8 km/h\",Cardio,8.3\r\n-2,Plank,Core,0.0001\r\n");
    Load();
    const PdbFile food = Database("ZOVFoodDb");
    const PdbFile exercises = Database("ZOVExerDb");
    ASSERT_EQ(food.records.size(), 5u);
    ASSERT_EQ(exercises.records.size(), 2u);

    const ListExport foodCsv = ExportList(kFoodListExport, Image(food));
    const ListExport exerciseCsv = ExportList(kExerciseListExport, Image(exercises));
    EXPECT_EQ(foodCsv.refusal, "");
    EXPECT_EQ(foodCsv.notCarried, std::vector<std::string>{});
    EXPECT_EQ(exerciseCsv.notCarried, std::vector<std::string>{});

    WriteInput("ZOVFoodDb.csv", foodCsv.csv);
    WriteInput("ZOVExerDb.csv", exerciseCsv.csv);
    Load();
    const PdbFile foodAgain = Database("ZOVFoodDb");
    const PdbFile exercisesAgain = Database("ZOVExerDb");
    EXPECT_EQ(foodAgain.appInfo, food.appInfo);
    EXPECT_EQ(exercisesAgain.appInfo, exercises.appInfo);
    for (const auto& [first, second] : {std::pair(&food, &foodAgain), std::pair(&exercises, &exercisesAgain)}) {
        ASSERT_EQ(second->records.size(), first->records.size());
        for (size_t i = 0; i < first->records.size(); ++i) {
            EXPECT_EQ(second->records[i].data, first->records[i].data) << first->name << " record " << i;
            EXPECT_EQ(second->records[i].attributes, first->records[i].attributes) << first->name << " record " << i;
        }
    }
    EXPECT_EQ(ExportList(kFoodListExport, Image(foodAgain)).csv, foodCsv.csv);
    EXPECT_EQ(ExportList(kExerciseListExport, Image(exercisesAgain)).csv, exerciseCsv.csv);
}

// Random lists through the real loader: every record and category block
// that the export does not name comes back from the file byte for byte.
TEST_F(ListExporter, WhatIsNotNamedComesBackFromRandomLists) {
    std::mt19937 random(20261231);
    const std::string alphabet = std::string("ab ,\"\r\n\x1A\xE9Z0.-") + '\0';
    const auto text = [&](size_t width, unsigned oddEvery) {
        std::string bytes(width, '\0');
        const size_t length = random() % (width + 1);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = random() % oddEvery == 0 ? alphabet[random() % alphabet.size()]
                                                : static_cast<char>('a' + random() % 26);
        return bytes;
    };
    const auto number = [&]() -> uint32_t {
        switch (random() % 16) {
            case 0:
                return static_cast<uint32_t>(random());
            case 1:
                return static_cast<uint32_t>(-static_cast<int32_t>(random() % 5) * 10000);
            case 2:
                return 0;
            default:
                return random() % 100000;
        }
    };
    size_t carriedInAll = 0;
    size_t namedInAll = 0;
    int blocksCarried = 0;
    for (int round = 0; round < 8; ++round) {
        for (const ListExportLayout* layout : {&kFoodListExport, &kExerciseListExport}) {
            const ListLoaderParams& params = *layout->loader;
            ListDatabaseImage image;
            image.type = params.type;
            image.creator = kListCreator;
            image.categoryBlock.assign(kListCategoryBlockSize, 0);
            const int named = static_cast<int>(random() % 17);
            for (int k = 0; k < named + (named < 16 && random() % 2 ? 1 : 0); ++k) {
                uint8_t* slot = image.categoryBlock.data() + k * kCategorySlotSize;
                StoreBigEndian32(slot, params.categoryNumberFromField ? number() : static_cast<uint32_t>(k));
                if (k < named) {
                    const std::string name = text(31, 300);
                    std::memcpy(slot + kCategoryNameOffset, name.data(), name.size());
                    if (slot[kCategoryNameOffset] == 0) slot[kCategoryNameOffset] = 'N';
                }
            }
            for (uint32_t i = 0; i < 40; ++i) {
                Bytes record(static_cast<size_t>(params.recordSize), 0);
                StoreBigEndian32(record.data(), kFirstItemNumber + i);
                for (int f = 0; f < params.fieldCount; ++f) {
                    const ListFieldMapping& mapping = params.fields[f];
                    if (mapping.kind == ListFieldKind::kText) {
                        const std::string bytes = text(random() % 32 == 0 ? 32 : 31, 40);
                        std::memcpy(&record[static_cast<size_t>(mapping.offset)], bytes.data(), bytes.size());
                    } else {
                        StoreBigEndian32(&record[static_cast<size_t>(mapping.offset)], number());
                    }
                }
                image.records.push_back({static_cast<uint8_t>(LoadBigEndian32(&record[4]) & 0x0F), record});
            }
            const ListExport exported = ExportList(*layout, image);
            ASSERT_EQ(exported.refusal, "");
            WriteInput(params.inputFile, exported.csv);
            test::WriteFile(env.desktopDir.path() / "ToHH" /
                                (layout == &kFoodListExport ? kExerciseListLoader : kFoodListLoader).inputFile,
                            "");
            Load();
            const PdbFile loaded = Database(params.databaseName);
            const auto named_ = [&](const std::string& what) {
                for (const std::string& line : exported.notCarried)
                    if (line.rfind(std::string(params.databaseName) + " " + what, 0) == 0) return true;
                return false;
            };
            if (!named_("category")) {
                EXPECT_EQ(loaded.appInfo, image.categoryBlock) << "round " << round;
                ++blocksCarried;
            }
            ASSERT_EQ(loaded.records.size(), image.records.size()) << exported.csv;
            size_t carried = 0;
            for (size_t i = 0; i < image.records.size(); ++i) {
                if (named_("record " + std::to_string(i + 1) + " ")) continue;
                ++carried;
                EXPECT_EQ(loaded.records[i].data, image.records[i].data) << params.databaseName << " record " << i + 1;
                EXPECT_EQ(loaded.records[i].attributes & 0x0F, image.records[i].category);
            }
            carriedInAll += carried;
            namedInAll += image.records.size() - carried;
        }
    }
    // Both kinds were met, many times.
    EXPECT_GT(carriedInAll, 100u);
    EXPECT_GT(namedInAll, 100u);
    EXPECT_GT(blocksCarried, 3);
    EXPECT_LT(blocksCarried, 16);
}

TEST(ListExport, WritesTheLayoutTheLoaderReads) {
    ListDatabaseImage exercises;
    exercises.type = kExerciseListType;
    exercises.creator = kListCreator;
    exercises.categoryBlock = CategoryBlock({{5, "Cardio"}, {2, " Core, abs"}, {7, ""}});
    exercises.records = {{5, ExerciseRecord(1000000, 5, 85000, "Running", "Cardio")},
                         {2, ExerciseRecord(1000001, 2, 38000, "Sit-ups \xE9", "")}};
    const ListExport result = ExportList(kExerciseListExport, exercises);
    EXPECT_EQ(result.csv,
              "ZOVDiet exercise list\r\nCategories\r\n5,Cardio\r\n2,\" Core, abs\"\r\n7,\r\n"
              "Category,Name,Type,METs\r\n5,Running,Cardio,8.5\r\n2,Sit-ups \xE9,,3.8\r\n");
    EXPECT_EQ(result.notCarried, std::vector<std::string>{});

    // No categories at all: the list ends at once; no records: the file ends
    // with the header.
    const ListExport empty = ExportList(kFoodListExport, FoodImage({}, Bytes(576, 0)));
    EXPECT_EQ(empty.csv,
              "ZOVDiet food list\r\nCategories\r\n\r\nCategory,Name,Type,Serving size,Serving unit,"
              "Calories,Total fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein,Amount 9\r\n");
}

TEST(ListExport, NumbersInTheFewestDecimalsTheParserReadsBack) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {10000, "1"},
        {125000, "12.5"},
        {2500, "0.25"},
        {1, "0.0001"},
        {12345, "1.2345"},
        {-30000, "-3"},
        {2147483647, "214748.3647"},
        {-2147480000, "-214748"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fixed4Text(c.value), c.text);
        EXPECT_EQ(ParseFixed4(c.text), c.value) << c.text;
    }
    // A negative value with a fraction gets its true decimal, which the
    // parser does not read back.
    EXPECT_EQ(Fixed4Text(-5000), "-0.5");
    EXPECT_EQ(Fixed4Text(-2147483647 - 1), "-214748.3648");
}

TEST(ListExport, RefusesWhatIsNotSuchAList) {
    ListDatabaseImage wrongType = FoodImage({});
    wrongType.type = kExerciseListType;
    EXPECT_EQ(ExportList(kFoodListExport, wrongType).refusal,
              "ZOVFoodDb is not a ZOVDiet list: its type is 'EXER' and its creator 'ZOV4', not 'fOOd' and 'ZOV4'");
    ListDatabaseImage wrongCreator = FoodImage({});
    wrongCreator.creator = 0x6D656D6F;  // 'memo'
    EXPECT_NE(ExportList(kFoodListExport, wrongCreator).refusal, "");
    EXPECT_EQ(ExportList(kFoodListExport, FoodImage({}, Bytes(276, 0))).refusal,
              "ZOVFoodDb has a category block of 276 bytes, not 576");
    const Bytes apple = FoodRecord(1000000, 1, 10000, 3, {}, "Apple", "Fruit");
    EXPECT_EQ(ExportList(kFoodListExport, FoodImage({apple, Bytes(76, 0)})).refusal,
              "ZOVFoodDb record 2 is 76 bytes, not 132");
    const ListExport refused = ExportList(kFoodListExport, FoodImage({apple, Bytes(133, 0)}));
    EXPECT_EQ(refused.csv, "");
}

// Each record a load cannot give back as it is, and the line that says so;
// the record is still written as closely as the file allows, and the
// records beside it come back.
TEST(ListExport, NamesTheRecordsThatCannotComeBack) {
    const Bytes apple = FoodRecord(1000000, 1, 10000, 3, {520000}, "Apple", "Fruit");
    const auto with = [&apple](size_t offset, const std::string& bytes) {
        Bytes record = apple;
        std::memcpy(&record[offset], bytes.data(), bytes.size());
        return record;
    };
    const struct {
        const char* what;
        Bytes record;
        uint8_t filed;  // the record's category attribute
        const char* line;
        const char* message;
    } cases[] = {
        {"line break", with(68, std::string("Ap\r\nple\0", 8)), 1, "1,Apple,Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'Ap??ple': Name holds a line break"},
        {"NUL inside", with(100, std::string("Fr\0uit", 6)), 1, "1,Apple,Fr,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'Apple': Type holds a NUL"},
        {"double quote", with(68, std::string("5\" pie\0", 7)), 1, "1,\"5\"\" pie\",Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 '5\" pie': Name holds a double quote"},
        {"Ctrl-Z", with(68, std::string("Ap\x1Aple", 6)), 1, "1,Apple,Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'Ap?ple': Name holds a Ctrl-Z"},
        {"no terminator", with(68, std::string(32, 'x')), 1,
         "1,xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx,Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx': Name is 32 characters long (31 are kept)"},
        {"negative fraction", with(16, std::string("\xFF\xFF\xEC\x78", 4)), 1,  // -5000
         "1,Apple,Fruit,1,3,-0.5,0,0,0,0,0,0,0,0", "ZOVFoodDb record 1 'Apple': Calories -0.5 reads back as 0.5"},
        {"padding", with(60, std::string("\x01", 1)), 1, "1,Apple,Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'Apple': bytes outside its fields are not zero"},
        {"filed elsewhere", apple, 4, "1,Apple,Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'Apple': filed in category 4 but its Category says 1"},
        {"two at once", with(68, std::string("A,\"b\"\0", 6)), 3, "1,\"A,\"\"b\"\"\",Fruit,1,3,52,0,0,0,0,0,0,0,0",
         "ZOVFoodDb record 1 'A,\"b\"': Name holds a double quote; filed in category 3 but its Category says 1"},
    };
    const Bytes banana = FoodRecord(1000001, 1, 10000, 11, {1050000}, "Banana", "Fruit");
    for (const auto& c : cases) {
        ListDatabaseImage image = FoodImage({c.record, banana});
        image.records[0].category = c.filed;
        const ListExport result = ExportList(kFoodListExport, image);
        EXPECT_EQ(result.refusal, "") << c.what;
        EXPECT_EQ(result.notCarried, std::vector<std::string>{c.message}) << c.what;
        const std::string header = "Amount 9\r\n";
        const size_t data = result.csv.find(header) + header.size();
        EXPECT_EQ(result.csv.substr(data), std::string(c.line) + "\r\n1,Banana,Fruit,1,11,105,0,0,0,0,0,0,0,0\r\n")
            << c.what;
    }

    // Quotes that would make the line longer than the reader takes are left
    // out rather than cut the line in two.
    const Bytes quotes = FoodRecord(1000000, -2147483647 - 1, 0x80000000u, 0x80000000u,
                                    std::vector<uint32_t>(9, 0x80000000u), std::string(31, '"'), std::string(31, '"'));
    const ListExport result = ExportList(kFoodListExport, FoodImage({quotes}));
    const size_t data = result.csv.rfind("\r\n", result.csv.size() - 3) + 2;
    EXPECT_LE(result.csv.size() - data, static_cast<size_t>(kCsvLineSize - 1));
    EXPECT_EQ(result.csv.substr(data, 14), "-2147483648,,,");
    ASSERT_EQ(result.notCarried.size(), 1u);
    EXPECT_NE(result.notCarried[0].find("Name holds a double quote; Type holds a double quote; Serving size "
                                        "-214748.3648 reads back as"),
              std::string::npos)
        << result.notCarried[0];
}

TEST(ListExport, NamesTheCategoriesThatCannotComeBack) {
    Bytes block = CategoryBlock({{0, "Unfiled"}, {5, "Fruit"}, {0, ""}, {3, "Late"}});
    block[36 + 4 + 8] = 'x';  // after the terminator of "Fruit"
    const ListExport food = ExportList(kFoodListExport, FoodImage({}, block));
    EXPECT_EQ(food.notCarried,
              (std::vector<std::string>{"ZOVFoodDb category 1 'Fruit': its number 5 is not its position",
                                        "ZOVFoodDb category 1 'Fruit': its name holds a NUL",
                                        "ZOVFoodDb category 3 'Late': it follows a category without a name"}));
    EXPECT_EQ(food.csv.substr(0, food.csv.find("Category,")),
              "ZOVDiet food list\r\nCategories\r\n0,Unfiled\r\n1,Fruit\r\n\r\n");

    // A name that reads as empty ends the list where it stands.
    const ListExport quotes = ExportList(kFoodListExport, FoodImage({}, CategoryBlock({{0, "\"\r\n"}, {1, "Fruit"}})));
    EXPECT_EQ(quotes.notCarried,
              (std::vector<std::string>{"ZOVFoodDb category 0 '\"?"
                                        "?': its name holds a line break, holds a double quote",
                                        "ZOVFoodDb category 1 'Fruit': it follows a category without a name"}));
    EXPECT_NE(quotes.csv.find("Categories\r\n\r\nCategory,"), std::string::npos) << quotes.csv;

    // The ending line carries the number of a food slot without a name only
    // when it is the slot's position.
    const ListExport kept = ExportList(kFoodListExport, FoodImage({}, CategoryBlock({{0, "Unfiled"}, {1, ""}})));
    EXPECT_EQ(kept.notCarried, std::vector<std::string>{});
    EXPECT_NE(kept.csv.find("0,Unfiled\r\n1,\r\nCategory,"), std::string::npos);
}

}  // namespace
}  // namespace zov
