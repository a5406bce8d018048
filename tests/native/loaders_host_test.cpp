// The lists to the handheld end to end: zovsync sync --type 3 over input
// files in the desktop folder, the databases read back by an independent
// reader of the handheld database format (Debian's Perl Palm::PDB); and the
// lists back to their files (lists export), read by a load, by Python's csv
// and by LibreOffice, and the lists a load replaced put back (lists restore).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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

    // tests/native/palm_pdb_tool.pl (Palm::PDB) with `args`; fails the test
    // when the tool fails.
    std::string PalmPdbTool(const std::string& args) {
        const test::CommandResult run = test::RunCommand(
            "perl " + test::ShellQuote(std::string(ZOV_SOURCE_DIR) + "/tests/native/palm_pdb_tool.pl") + " " + args);
        EXPECT_EQ(run.status, 0) << args << ": " << run.output;
        return run.output;
    }
    // Writes the handheld database file `database` as the tool's `layout`
    // lines describe it.
    void WriteHandheldDatabase(const std::string& database, const std::string& layout) {
        const std::filesystem::path path = scripts.path() / (database + ".layout");
        test::WriteFile(path, layout);
        PalmPdbTool("write " + test::ShellQuote(path.string()) + " " +
                    test::ShellQuote((handheld.path() / database).string()));
    }
    // The category block and the records (attribute byte, id and bytes) as
    // Palm::PDB reads them.
    std::string Lists() {
        std::string lists;
        for (const char* database : {"ZOVFoodDb.pdb", "ZOVExerDb.pdb"}) {
            std::istringstream lines(PalmPdbTool("dump " + test::ShellQuote((handheld.path() / database).string())));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("appinfo ", 0) == 0 || line.rfind("record ", 0) == 0) lists += line + "\n";
        }
        return lists;
    }
    // The rows Python's csv module reads from `path`, each as its fields
    // joined by tabs after their count.
    std::vector<std::string> CsvRows(const std::filesystem::path& path) {
        const test::CommandResult run =
            test::RunCommand("python3 " + test::ShellQuote(std::string(ZOV_SOURCE_DIR) + "/tests/native/csv_rows.py") +
                             " " + test::ShellQuote(path.string()));
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> rows;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        return rows;
    }
    std::filesystem::path ToHH(const char* file) { return desktop.path() / "ToHH" / file; }

    test::TempDir handheld;
    test::TempDir desktop;
    test::TempDir scripts;
};

// LibreOffice without a window, with a profile of its own so that runs at
// the same time do not meet; false when it is not installed.
bool HaveLibreOffice() {
    return test::RunCommand("command -v soffice").status == 0;
}

// Converts `in` with LibreOffice's text filter, read with `inOptions` and
// written with `outOptions` (separator, quote and character set numbers),
// into `outFolder` under the same name with the extension `extension`.
test::CommandResult LibreOfficeConvert(const test::TempDir& profile, const std::filesystem::path& in,
                                       const std::string& inOptions, const std::string& extension,
                                       const std::string& outOptions, const std::filesystem::path& outFolder) {
    const std::string filter = "Text - txt - csv (StarCalc)";
    return test::RunCommand("HOME=" + test::ShellQuote(profile.str()) + " soffice --headless " +
                            test::ShellQuote("-env:UserInstallation=file://" + profile.str()) +
                            " --infilter=" + test::ShellQuote(filter + ":" + inOptions) + " --convert-to " +
                            test::ShellQuote(extension + ":" + filter + ":" + outOptions) + " --outdir " +
                            test::ShellQuote(outFolder.string()) + " " + test::ShellQuote(in.string()));
}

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

// The sample lists loaded, written out and loaded again: the same category
// blocks and records, item numbers and record ids as the loader makes them;
// Python's csv finds every value of the sample's files in its column.
TEST_F(ListsEndToEnd, ExportedSampleListsLoadBackAsTheyWere) {
    ASSERT_EQ(Zovsync("sample").status, 0);
    const std::vector<std::string> sampleFoods = CsvRows(ToHH("ZOVFoodDb.csv"));
    const std::vector<std::string> sampleExercises = CsvRows(ToHH("ZOVExerDb.csv"));
    ASSERT_EQ(Zovsync("sync --type 3").status, 0);
    const std::string loaded = Lists();

    test::CommandResult run = Zovsync("lists export");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(run.output,
              "zovsync: '" + ToHH("ZOVFoodDb.csv").string() + "' exists; lists export --force overwrites it\n");
    run = Zovsync("lists export --force");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "exported: ZOVFoodDb, 30 foods, to " + ToHH("ZOVFoodDb.csv").string() +
                  "\nexported: ZOVExerDb, 26 exercises, to " + ToHH("ZOVExerDb.csv").string() +
                  "\nchanged: desktop/ToHH/ZOVExerDb.csv (35 lines), desktop/ToHH/ZOVFoodDb.csv (42 lines)\n");
    ASSERT_EQ(Zovsync("sync --type 3").status, 0);
    EXPECT_EQ(Lists(), loaded);

    // The same rows, one more column for the ninth amount; CR LF ends.
    for (const auto& [file, sample] :
         {std::pair("ZOVFoodDb.csv", &sampleFoods), std::pair("ZOVExerDb.csv", &sampleExercises)}) {
        const std::vector<std::string> exported = CsvRows(ToHH(file));
        ASSERT_EQ(exported.size(), sample->size()) << file;
        for (size_t i = 0; i < exported.size(); ++i) {
            if (exported[i] == (*sample)[i]) continue;
            EXPECT_EQ(std::string(file), "ZOVFoodDb.csv") << exported[i];
            EXPECT_EQ(exported[i].substr(0, exported[i].rfind('\t')), "14" + (*sample)[i].substr(2)) << "row " << i;
            const std::string last = exported[i].substr(exported[i].rfind('\t') + 1);
            EXPECT_TRUE(last == "0" || last == "Amount 9") << "row " << i << ": " << last;
        }
        const std::string bytes = test::ReadFile(ToHH(file));
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r')) << file;
    }
}

TEST_F(ListsEndToEnd, ExportSaysWhatIsMissingOrNotAList) {
    test::CommandResult run = Zovsync("lists export");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "zovsync: no food list (ZOVFoodDb) on the handheld\n"
              "zovsync: no exercise list (ZOVExerDb) on the handheld\nchanged: nothing\n");

    // A database of another application under the list's name, and a list
    // whose records have the other list's size.
    WriteHandheldDatabase("ZOVFoodDb.pdb", "name ZOVFoodDb\ntype 6461746d\ncreator 6d656d6f\n");
    WriteHandheldDatabase("ZOVExerDb.pdb", "name ZOVExerDb\ntype 45584552\ncreator 5a4f5634\nappinfo " +
                                               Hex(CategoryBlock({{0, "Unfiled"}})) + "\nrecord 64 1 " +
                                               Hex(FoodRecord(1000000, 0, 0, 0, {}, "Big", "")) + "\n");
    run = Zovsync("lists export --out " + test::ShellQuote(scripts.str()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "zovsync: ZOVFoodDb is not a ZOVDiet list: its type is 'datm' and its creator 'memo', not "
              "'fOOd' and 'ZOV4'\nzovsync: ZOVExerDb record 1 is 132 bytes, not 76\nchanged: nothing\n");
    EXPECT_FALSE(std::filesystem::exists(scripts.path() / "ZOVFoodDb.csv"));

    run = Zovsync("lists export --out " + test::ShellQuote((scripts.path() / "none").string()));
    EXPECT_EQ(run.status, 2);
    run = Zovsync("lists restore --force");
    EXPECT_EQ(run.status, 2);
}

// A list a user edits on the handheld comes out with what a load cannot
// carry named, and the file written all the same.
TEST_F(ListsEndToEnd, ExportNamesTheRecordsALoadWouldNotGiveBack) {
    WriteHandheldDatabase("ZOVFoodDb.pdb",
                          "name ZOVFoodDb\ntype 664f4f64\ncreator 5a4f5634\nappinfo " +
                              Hex(CategoryBlock({{0, "Unfiled"}})) + "\nrecord 64 1 " +
                              Hex(FoodRecord(1000000, 0, 10000, 0, {}, "Pie\r\nslice", "")) + "\nrecord 64 2 " +
                              Hex(FoodRecord(1000001, 0, 10000, 0, {0xFFFFEC78u}, "Odd", "")) + "\nrecord 64 3 " +
                              Hex(FoodRecord(1000002, 0, 10000, 0, {}, "Plain", "")) + "\n");
    const test::CommandResult run = Zovsync("lists export");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "exported: ZOVFoodDb, 3 foods, to " + ToHH("ZOVFoodDb.csv").string() +
                              "\n"
                              "zovsync: ZOVFoodDb record 1 'Pie??slice': Name holds a line break (a load will not give "
                              "it back as it is)\n"
                              "zovsync: ZOVFoodDb record 2 'Odd': Calories -0.5 reads back as 0.5 (a load will not "
                              "give it back as it is)\n"
                              "zovsync: no exercise list (ZOVExerDb) on the handheld\n"
                              "changed: desktop/ToHH/ZOVFoodDb.csv (8 lines)\n");
    EXPECT_NE(test::ReadFile(ToHH("ZOVFoodDb.csv")).find("\r\n0,Pieslice,,1,0,0,0,0,0,0,0,0,0,0\r\n0,Odd,,1,0,-0.5,"),
              std::string::npos);
}

// A load keeps the lists it replaces, whole, in Backup in the desktop
// folder; lists restore puts them back byte for byte.
TEST_F(ListsEndToEnd, LoadKeepsTheReplacedListsAndRestorePutsThemBack) {
    ASSERT_EQ(Zovsync("sample").status, 0);
    test::CommandResult run = Zovsync("lists restore");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zovsync: no lists kept in '" + (desktop.path() / "Backup").string() +
                              "' (a load keeps the lists it replaces there)\nchanged: nothing\n");
    ASSERT_EQ(Zovsync("sync --type 3").status, 0);
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "Backup")) << "nothing was replaced";
    const std::string food = test::ReadFile(handheld.path() / "ZOVFoodDb.pdb");
    const std::string exercises = test::ReadFile(handheld.path() / "ZOVExerDb.pdb");

    // A food file with its own lists; no exercise file, so the exercises
    // stay (and the run says that file is missing).
    test::WriteFile(ToHH("ZOVFoodDb.csv"), "Categories\r\n0,Unfiled\r\n\r\nCategory\r\n0,Water,,1\r\n");
    std::filesystem::remove(ToHH("ZOVExerDb.csv"));
    run = Zovsync("sync --type 3");
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("ZOVExerDb.csv', which is missing\n"), std::string::npos) << run.output;
    EXPECT_NE(
        run.output.find("\nchanged: desktop/Backup/ZOVFoodDb.pdb (30 records), handheld/ZOVFoodDb.pdb (1 record)\n"),
        std::string::npos)
        << run.output;
    EXPECT_EQ(test::ReadFile(desktop.path() / "Backup" / "ZOVFoodDb.pdb"), food);
    EXPECT_FALSE(std::filesystem::exists(desktop.path() / "Backup" / "ZOVExerDb.pdb"));

    run = Zovsync("lists restore");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "restored: ZOVFoodDb, 30 foods\nchanged: handheld/ZOVFoodDb.pdb (30 records)\n");
    EXPECT_EQ(test::ReadFile(handheld.path() / "ZOVFoodDb.pdb"), food);
    EXPECT_EQ(test::ReadFile(handheld.path() / "ZOVExerDb.pdb"), exercises);

    // A kept file that is not the list is not put on the handheld.
    test::WriteFile(desktop.path() / "Backup" / "ZOVFoodDb.pdb", "not a database");
    run = Zovsync("lists restore");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(test::ReadFile(handheld.path() / "ZOVFoodDb.pdb"), food);
}

// A list written by LibreOffice (texts with commas and quotes, a cp1252
// name, texts longer than 31 characters) loads, exports and loads again to
// the same databases; LibreOffice reads the exported file with every value
// in the column Python's csv finds it in.
TEST_F(ListsEndToEnd, LibreOfficeListsComeBackAndOpenInLibreOffice) {
    // The test command installs LibreOffice: without it the test fails.
    ASSERT_TRUE(HaveLibreOffice()) << "LibreOffice (soffice) is not installed";
    test::TempDir profile;
    test::TempDir sheets;
    // The spreadsheets as a user keeps them, tab-separated UTF-8 text.
    test::WriteFile(
        sheets.path() / "ZOVFoodDb.txt",
        "My foods\nCategories\n0\tUnfiled\n1\tFruit, fresh\n2\tCaf\u00e9 & bar\n\n"
        "Category\tName\tType\tServing size\tServing unit\tCalories\tTotal fat\n"
        "1\tGrapes, red\tFruit\t1\t7\t104\t0.2\n"
        "2\t\"12\"\" pizza\", said \"\"Bob\"\"\"\tDish\t0.5\t11\t285.25\t10.4\n"
        "2\tCr\u00e8me br\u00fbl\u00e9e\tDessert\t1\t11\t330\t24\n"
        "1\tA name that is longer than thirty-one characters\tA type that is longer than thirty-one\t1\t0\t1\t0\n");
    test::WriteFile(sheets.path() / "ZOVExerDb.txt",
                    "Categories\n5\tCardio\n2\tStrength, core\n\nCategory\tName\tType\tMETs\n"
                    "5\tRunning, 8 km/h\tCardio\t8.3\n2\tPlank \u00e0 deux\tCore\t3.8\n");
    for (const char* sheet : {"ZOVFoodDb.txt", "ZOVExerDb.txt"}) {
        const test::CommandResult run =
            LibreOfficeConvert(profile, sheets.path() / sheet, "9,34,76", "csv", "44,34,1", desktop.path() / "ToHH");
        ASSERT_EQ(run.status, 0) << run.output;
    }
    const std::string written = test::ReadFile(ToHH("ZOVFoodDb.csv"));
    EXPECT_NE(written.find("\"Fruit, fresh\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"\"Bob\"\""), std::string::npos) << written;
    EXPECT_NE(written.find("Cr\xE8me br\xFBl\xE9"
                           "e"),
              std::string::npos)
        << written;

    ASSERT_EQ(Zovsync("sync --type 3").status, 0);
    const std::string loaded = Lists();
    EXPECT_NE(loaded.find(Hex(FoodRecord(1000001, 2, 5000, 11, {2852500, 104000}, "12 pizza, said Bob", "Dish"))),
              std::string::npos)
        << loaded;
    EXPECT_NE(loaded.find(Hex(FoodRecord(1000003, 1, 10000, 0, {10000}, "A name that is longer than thir",
                                         "A type that is longer than thir"))),
              std::string::npos)
        << loaded;
    EXPECT_NE(loaded.find(Hex(CategoryBlock({{0, "Unfiled"}, {1, "Fruit, fresh"}, {2, "Caf\xE9 & bar"}}))),
              std::string::npos)
        << loaded;

    ASSERT_EQ(Zovsync("lists export --force").status, 0);
    ASSERT_EQ(Zovsync("sync --type 3").status, 0);
    EXPECT_EQ(Lists(), loaded);

    // LibreOffice reads the exported files (comma, quote, cp1252) into the
    // cells Python's csv finds: written again as tab-separated UTF-8 without
    // quotes, the same rows cell for cell (LibreOffice pads rows to the
    // widest).
    for (const char* file : {"ZOVFoodDb.csv", "ZOVExerDb.csv"}) {
        const test::CommandResult run =
            LibreOfficeConvert(profile, ToHH(file), "44,34,1", "txt", "9,0,76", sheets.path());
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string stem = std::string(file).substr(0, 9);
        std::istringstream cells(test::ReadFile(sheets.path() / (stem + ".txt")));
        const std::vector<std::string> rows = CsvRows(ToHH(file));
        size_t i = 0;
        for (std::string line; std::getline(cells, line); ++i) {
            while (!line.empty() && (line.back() == '\t' || line.back() == '\r')) line.pop_back();
            ASSERT_LT(i, rows.size());
            const size_t cells = rows[i].find('\t');
            std::string row = cells == std::string::npos ? std::string() : rows[i].substr(cells + 1);
            while (!row.empty() && row.back() == '\t') row.pop_back();
            EXPECT_EQ(line, row) << file << " row " << i;
        }
        EXPECT_EQ(i, rows.size()) << file;
    }
}

}  // namespace
}  // namespace zov
