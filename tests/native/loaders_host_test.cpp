// The lists to the handheld end to end: zovsync sync --type 3 over input
// files in the desktop folder, the databases read back by an independent
// reader of the handheld database format (Debian's Perl Palm::PDB).
#include <gtest/gtest.h>

#include <string>

#include "tests/loaders_support.h"
#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using test::CategoryBlock;
using test::ExerciseRecord;
using test::FoodRecord;
using test::Hex;

// Prints what Palm::PDB makes of a database: header values, the raw
// application-information block and every record with its category and
// attribute flags.
const char kDumpScript[] = R"PERL(
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;
my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]);
my $flags = sub { my $h = shift; join(",", sort grep { $h->{$_} } keys %$h) };
print "name $pdb->{name}\n";
print "type $pdb->{type}\n";
print "creator $pdb->{creator}\n";
print "version $pdb->{version}\n";
print "attributes ", $flags->($pdb->{attributes}), "\n";
print "appinfo ", length($pdb->{appinfo}), " ", unpack("H*", $pdb->{appinfo}), "\n";
for my $record (@{$pdb->{records}}) {
    print "record $record->{category} ", $flags->($record->{attributes}), " ", unpack("H*", $record->{data}), "\n";
}
)PERL";

class ListsEndToEnd : public ::testing::Test {
protected:
    ListsEndToEnd() { test::WriteFile(scripts.path() / "dump.pl", kDumpScript); }

    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(handheld.str()) +
                                " --user-folder " + test::ShellQuote(desktop.str()) + " " + args);
    }
    std::string Dump(const std::string& database) {
        test::CommandResult run = test::RunCommand("perl " + test::ShellQuote((scripts.path() / "dump.pl").string()) +
                                                   " " + test::ShellQuote((handheld.path() / database).string()));
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }

    test::TempDir handheld;
    test::TempDir desktop;
    test::TempDir scripts;
};

TEST_F(ListsEndToEnd, DatabasesReadBackWithPalmPdb) {
    test::WriteFile(desktop.path() / "ToHH" / "ZOVFoodDb.csv",
                    "Food list\r\nCategories\r\n0,Unfiled\r\n1,Fruit\r\n2,Grains\r\n\r\n"
                    "Category,Name,Type,Serving size,Serving unit,Calories,Total fat,Cholesterol,Sodium,Carbs,"
                    "Fiber,Sugar,Protein,Other\r\n"
                    "1,Apple,Fruit,1,3,52,0.2,0,1,14,2.4,10,0.3,0.5\r\n"
                    "2,\"Oats, rolled\",Grains,40,0,150,2.5,0,1,27,4,1,5\r\n");
    test::WriteFile(desktop.path() / "ToHH" / "ZOVExerDb.csv",
                    "Categories\r\n0,Unfiled\r\n2,Cardio\r\n9,Strength\r\n\r\nCategory,Name,Type,METs\r\n"
                    "2,Running,Cardio,8.5\r\n9,\"Weight lifting, vigorous\",Strength,6\r\n");

    test::CommandResult run = Zovsync("sync --type 3");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "log 20 ZOVDiet. 2 foods copied to handheld.\n"
              "log 20 ZOVDiet. 2 exercises copied to handheld.\n"
              "changed: handheld/ZOVExerDb.pdb (2 records), handheld/ZOVFoodDb.pdb (2 records)\n");

    EXPECT_EQ(Dump("ZOVFoodDb.pdb"),
              "name ZOVFoodDb\ntype fOOd\ncreator ZOV4\nversion 1\nattributes Backup,backup\n"
              "appinfo 576 " + Hex(CategoryBlock({{0, "Unfiled"}, {1, "Fruit"}, {2, "Grains"}})) + "\n" +
              "record 1 Dirty,dirty " +
              Hex(FoodRecord(1000000, 1, 10000, 3, {520000, 2000, 0, 10000, 140000, 24000, 100000, 3000, 5000},
                             "Apple", "Fruit")) + "\n" +
              "record 2 Dirty,dirty " +
              Hex(FoodRecord(1000001, 2, 400000, 0, {1500000, 25000, 0, 10000, 270000, 40000, 10000, 50000},
                             "Oats, rolled", "Grains")) + "\n");
    EXPECT_EQ(Dump("ZOVExerDb.pdb"),
              "name ZOVExerDb\ntype EXER\ncreator ZOV4\nversion 1\nattributes Backup,backup\n"
              "appinfo 576 " + Hex(CategoryBlock({{0, "Unfiled"}, {2, "Cardio"}, {9, "Strength"}})) + "\n" +
              "record 2 Dirty,dirty " + Hex(ExerciseRecord(1000000, 2, 85000, "Running", "Cardio")) + "\n" +
              "record 9 Dirty,dirty " +
              Hex(ExerciseRecord(1000001, 9, 60000, "Weight lifting, vigorous", "Strength")) + "\n");
}

// The sample lists a newcomer loads first: both load completely and the
// quoted names keep their commas.
TEST_F(ListsEndToEnd, SampleListsLoad) {
    test::CommandResult sample = Zovsync("sample");
    ASSERT_EQ(sample.status, 0) << sample.output;

    test::CommandResult run = Zovsync("sync --type 3");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("log 20 ZOVDiet. 30 foods copied to handheld.\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("log 20 ZOVDiet. 26 exercises copied to handheld.\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("log 22 "), std::string::npos) << run.output;

    const std::string foods = Dump("ZOVFoodDb.pdb");
    EXPECT_NE(foods.find("appinfo 576 " + Hex(CategoryBlock({{0, "Unfiled"}, {1, "Fruit"}, {2, "Vegetables"},
                                                              {3, "Grains & Bread"}, {4, "Dairy & Eggs"},
                                                              {5, "Meat & Fish"}, {6, "Drinks"}, {7, "Snacks"}})) +
                         "\n"),
              std::string::npos)
        << foods;
    EXPECT_NE(foods.find("record 1 Dirty,dirty " +
                         Hex(FoodRecord(1000004, 1, 10000, 7, {1040000, 2000, 0, 30000, 273000, 14000, 234000, 11000},
                                        "Grapes, red", "Fruit"))),
              std::string::npos)
        << foods;
    const std::string exercises = Dump("ZOVExerDb.pdb");
    EXPECT_NE(exercises.find("record 1 Dirty,dirty " +
                             Hex(ExerciseRecord(1000001, 1, 83000, "Running, 8 km/h", "Cardio"))),
              std::string::npos)
        << exercises;
}

}  // namespace
}  // namespace zov
