// The names of the per-category archive files: the rule as a table, the
// rule over a category table, and a synchronization whose categories'
// file-safe names clash archiving each record into a file of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/categories.h"
#include "model/sync_record.h"
#include "stores/archive_store.h"
#include "stores/desktop_file_reader.h"
#include "sync/archive_names.h"
#include "sync/record_syncer.h"
#include "tests/memo_database.h"
#include "tests/param_names.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using Texts = std::vector<std::string>;

struct NamesCase {
    const char* name;
    std::vector<const char*> fileNames;
    Texts archiveNames;
};

class ArchiveNameRule : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ArchiveNameRule, GivesEveryCategoryItsOwnName) {
    EXPECT_EQ(ArchiveNames(GetParam().fileNames), GetParam().archiveNames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveNameRule,
    ::testing::Values(
        NamesCase{"distinct names stay", {"Unfiled", "Business", "Personal"}, {"Unfiled", "Business", "Personal"}},
        NamesCase{"one file safe name", {"Unfiled", "a_b", "a_b", "Work_Home", "Work_Home"},
                  {"Unfiled", "a_b", "a_b_2", "Work_Home", "Work_Home_4"}},
        NamesCase{"case is ignored", {"Work", "WORK", "work"}, {"Work", "WORK_1", "work_2"}},
        NamesCase{"the lower index keeps its name", {"B", "b"}, {"B", "b_1"}},
        NamesCase{"the check repeats", {"x", "x_2", "x"}, {"x", "x_2", "x_2_2"}},
        NamesCase{"a suffix can meet another name", {"x_2", "x_2", "x"}, {"x_2", "x_2_1", "x"}},
        NamesCase{"device names",
                  {"NUL", "con", "Prn", "aux", "COM1", "com9", "LPT1", "lpt9", "NUL  "},
                  {"NUL_", "con_", "Prn_", "aux_", "COM1_", "com9_", "LPT1_", "lpt9_", "NUL  _"}},
        NamesCase{"names near device names",
                  {"NULL", "COM0", "COM10", "LPT", "CON_", " NUL", "NUL_x"},
                  {"NULL", "COM0", "COM10", "LPT", "CON_", " NUL", "NUL_x"}},
        NamesCase{"a device name meets a name", {"NUL_", "nul"}, {"NUL_", "nul__1"}},
        NamesCase{"unnamed categories have no name", {nullptr, "A", nullptr, "a"}, {"", "A", "", "a_3"}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return test::WordsName(info.param.name); });

TEST(CategoryArchiveName, NamesTheTablesCategoriesByTheRule) {
    const Platform platform = DefaultPlatform();
    CategoryTable table(platform);
    const std::vector<const char*> names = {"Unfiled", "a.b", "a,b", nullptr, "Work/Home", "Work.Home", "CON"};
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i]) continue;
        CategoryEntry entry(platform);
        entry.SetIndex(static_cast<int32_t>(i));
        entry.SetId(static_cast<int32_t>(i));
        entry.SetName(names[i]);
        ASSERT_EQ(table.Insert(entry), 0) << names[i];
    }
    Texts made;
    for (int32_t i = 0; i < static_cast<int32_t>(names.size()); ++i) {
        std::string name = "unset";
        if (CategoryArchiveName(table, i, &name) != 0) name = "refused";
        made.push_back(name);
    }
    EXPECT_EQ(made, (Texts{"Unfiled", "a_b", "a_b_2", "refused", "Work_Home", "Work_Home_5", "CON_"}));
}

TEST(SameFileName, IgnoresAsciiCaseOnly) {
    EXPECT_TRUE(SameFileName("C:\\User\\Work.ARC", "c:\\user\\WORK.arc"));
    EXPECT_FALSE(SameFileName("Work.ARC", "Work_.ARC"));
    EXPECT_FALSE(SameFileName("\xc9t\xe9", "\xe9t\xe9"));
}

// The memo database with categories whose file-safe names clash, mirrored
// once, then a record of each category deleted with the archive request.
class ArchiveNamesSync : public ::testing::Test {
protected:
    int32_t Run(RecordSyncer& syncer) {
        const int32_t result = syncer.Perform();
        env.handheld->EndSession();
        return result;
    }
    SyncSettings Settings() { return test::MemoMirrorSettings(env.Settings(kFastSync)); }
    void WriteHandheld(const std::vector<handheld::PdbRecord>& records) {
        const std::vector<test::MemoCategory> categories = {{0, 0, "Unfiled"}, {1, 1, "a.b"}, {2, 2, "a,b"},
                                                            {3, 3, "NUL"},     {4, 4, "Work"}, {5, 5, "WORK"}};
        std::string error;
        ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), env.handheldDir.str(),
                                                test::MemoFile(records, test::AppInfo(categories)), &error))
            << error;
    }
    template <typename Syncer>
    void ArchiveOneOfEachCategory() {
        WriteHandheld({test::Memo(1, test::kDirty, "kept")});
        SyncSettings settings = Settings();
        {
            Syncer first(env.platform, &settings, 3);
            ASSERT_EQ(Run(first), 0);
        }
        const uint8_t archived = test::kDeleted | test::kArchive | test::kDirty;
        WriteHandheld({test::Memo(1, 0, "kept"), test::Memo(2, archived | 1, "dot"),
                       test::Memo(3, archived | 2, "comma"), test::Memo(4, archived | 3, "device"),
                       test::Memo(5, archived | 4, "Work"), test::Memo(6, archived | 5, "WORK")});
        Syncer second(env.platform, &settings, 3);
        ASSERT_EQ(Run(second), 0);
    }
    // The archive files in the desktop folder.
    Texts Archives() {
        Texts names;
        for (const std::string& name : test::ListFiles(env.desktopDir.path()))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ARC") == 0) names.push_back(name);
        return names;
    }
    // An archive's records as "CATEGORY TEXT", sorted.
    Texts Archived(const std::string& name) {
        const std::string bytes = test::ReadFile(env.desktopDir.path() / name);
        DesktopFileContents contents;
        EXPECT_EQ(ReadDesktopFile(env.platform, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  &contents),
                  0)
            << name;
        Texts texts;
        for (const SyncRecord& r : contents.records) texts.push_back(std::to_string(r.GetCategory()) + " " + test::TextOf(r));
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    test::HandheldTest env;
};

TEST_F(ArchiveNamesSync, EveryCategoryArchivesIntoAFileOfItsOwn) {
    ArchiveOneOfEachCategory<RecordSyncer>();
    EXPECT_EQ(Archives(), (Texts{"NUL_.ARC", "WORK_5.ARC", "Work.ARC", "a_b.ARC", "a_b_2.ARC"}));
    EXPECT_EQ(Archived("a_b.ARC"), Texts{"1 dot"});
    EXPECT_EQ(Archived("a_b_2.ARC"), Texts{"2 comma"});
    EXPECT_EQ(Archived("NUL_.ARC"), Texts{"3 device"});
    EXPECT_EQ(Archived("Work.ARC"), Texts{"4 Work"});
    EXPECT_EQ(Archived("WORK_5.ARC"), Texts{"5 WORK"});
}

// A synchronizer whose archive stores know only two files, "shared.ARC"
// and "SHARED.ARC", which Windows takes for one.
class SharedArchiveSyncer : public RecordSyncer {
public:
    using RecordSyncer::RecordSyncer;
    RecordStore* CreateArchiveStore(const char* archiveName) override {
        const char* name = std::strchr(archiveName, '_') ? "shared" : "SHARED";
        return new ArchiveStore(platform_, log, options, test::kMemoDatabase, name, settings.userFolder);
    }
};

TEST_F(ArchiveNamesSync, ArchivesOfOnePathShareOneStore) {
    ArchiveOneOfEachCategory<SharedArchiveSyncer>();
    EXPECT_EQ(Archives(), Texts{"shared.ARC"});
    EXPECT_EQ(Archived("shared.ARC"), (Texts{"1 dot", "2 comma", "3 device", "4 Work", "5 WORK"}));
}

}  // namespace
}  // namespace zov
