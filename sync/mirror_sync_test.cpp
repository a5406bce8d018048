// The generic mirror synchronization over the real stores: a simulated
// handheld holding a memo database and a desktop folder, synchronized
// several times in a row with changes on either side in between. Each test
// reads the files afterwards: the handheld database, the desktop file, its
// backup and the archive files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/sync_record.h"
#include "platform/fault_files.h"
#include "platform/sync_manager_wrapper.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_file_writer.h"
#include "sync/record_syncer.h"
#include "sync/sync_results.h"
#include "tests/memo_database.h"
#include "tests/param_names.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using handheld::PdbFile;
using handheld::PdbRecord;
using Texts = std::vector<std::string>;

using test::AppInfo;
using Category = test::MemoCategory;
using test::kArchive;
using test::kDeleted;
using test::kDirty;
using test::kMemoCategories;
using test::kSecret;
using test::Memo;
using test::TextOf;

constexpr const char* kDatabase = test::kMemoDatabase;
constexpr uint32_t kCreator = test::kMemoCreator;
constexpr uint32_t kType = test::kMemoType;

// A synchronizer whose record-count check can be forced.
class TestSyncer : public RecordSyncer {
public:
    using RecordSyncer::RecordSyncer;
    void ForceCountCheck() { forceCountCheck = 1; }
};

class MirrorTest : public ::testing::Test {
protected:
    MirrorTest() : faults(env.platform.files) {}

    // The handheld memo database: its categories, then the records.
    void WriteHandheld(const std::vector<PdbRecord>& records, std::vector<uint8_t> appInfo = AppInfo(kMemoCategories)) {
        WriteHandheldFile(test::MemoFile(records, std::move(appInfo)));
    }
    void WriteHandheldFile(const PdbFile& file) {
        std::string error;
        ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), env.handheldDir.str(), file, &error)) << error;
    }
    PdbFile Handheld() {
        PdbFile file;
        std::string error;
        EXPECT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                               env.handheldDir.str(), kDatabase, &file, &error)) << error;
        return file;
    }
    void EditHandheld(const std::function<void(PdbFile&)>& edit) {
        PdbFile file = Handheld();
        edit(file);
        WriteHandheldFile(file);
    }
    // "Call the bank" edited on the handheld to "Call the bank!", flagged.
    void EditBankOnHandheld() {
        EditHandheld([](PdbFile& f) {
            PdbRecord* changed = Find(f, "Call the bank");
            changed->attributes |= kDirty;
            changed->data.push_back('!');
        });
    }
    static PdbRecord* Find(PdbFile& file, const std::string& text) {
        for (PdbRecord& record : file.records)
            if (TextOf(record.data) == text) return &record;
        ADD_FAILURE() << "no handheld record '" << text << "'";
        static PdbRecord none;
        return &none;
    }
    // The handheld's records that are not deleted, as "CATEGORY TEXT" (with
    // " private" for secret ones), sorted; deleted ones as "deleted TEXT".
    Texts HandheldTexts() {
        Texts texts;
        for (const PdbRecord& r : Handheld().records) {
            if (r.attributes & kDeleted) {
                texts.push_back("deleted " + TextOf(r.data));
            } else {
                texts.push_back(std::to_string(r.attributes & 0x0F) + " " + TextOf(r.data) +
                                (r.attributes & kSecret ? " private" : ""));
            }
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    bool HandheldDirty() {
        for (const PdbRecord& r : Handheld().records)
            if (r.attributes & kDirty) return true;
        return false;
    }

    std::string DesktopPath(const std::string& name = "Memo.DAT") const {
        return (env.desktopDir.path() / name).string();
    }
    DesktopFileContents Desktop(const std::string& name = "Memo.DAT") {
        DesktopFileContents contents;
        const std::string bytes = test::ReadFile(DesktopPath(name));
        EXPECT_EQ(ReadDesktopFile(env.platform, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  &contents),
                  0)
            << name;
        return contents;
    }
    // The desktop file's records as HandheldTexts has them.
    Texts DesktopTexts(const std::string& name = "Memo.DAT") {
        Texts texts;
        for (const SyncRecord& r : Desktop(name).records)
            texts.push_back(std::to_string(r.GetCategory()) + " " + TextOf(r) + (r.IsPrivate() ? " private" : ""));
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // Changes the desktop file as a desktop application would: `edit` on
    // its contents, then the status attributes of the records named in
    // `attributes` (by text), which the store's own saves never write.
    void EditDesktop(const std::function<void(DesktopFileContents&)>& edit,
                     const std::map<std::string, uint16_t>& attributes = {}) {
        DesktopFileContents contents = Desktop();
        edit(contents);
        std::vector<uint8_t> image;
        ASSERT_EQ(test::DesktopImageWithStatus(contents, attributes, &image), 0);
        test::WriteFile(DesktopPath(), std::string(image.begin(), image.end()));
    }
    SyncRecord& DesktopRecord(DesktopFileContents& contents, const std::string& text) {
        for (SyncRecord& record : contents.records)
            if (TextOf(record) == text) return record;
        ADD_FAILURE() << "no desktop record '" << text << "'";
        return contents.records.front();
    }
    // A new desktop record, as a desktop application adds one: id 0.
    void AddDesktopRecord(DesktopFileContents& contents, int32_t category, const std::string& text) {
        SyncRecord record(env.platform);
        record.SetId(0);
        record.SetCategory(category);
        record.SetData(static_cast<uint32_t>(text.size()), text.data());
        contents.records.push_back(record);
    }

    // One synchronization of the memo database.
    int32_t Run(int32_t syncType, bool forceCountCheck = false) {
        SyncSettings settings = test::MemoMirrorSettings(env.Settings(syncType), localName.c_str());
        settings.sideSelector = sideSelector;
        Platform run = env.platform;
        run.files = &faults;
        if (manager) run.syncManager = manager;
        int32_t result = 0;
        {
            TestSyncer syncer(run, &settings, options);
            if (forceCountCheck) syncer.ForceCountCheck();
            result = syncer.Perform();
        }
        // One run is one session of the device: what a failed run left
        // open is dropped unwritten.
        sessionFailures = env.handheld->EndSession();
        return result;
    }
    std::vector<handheld::CardFailure> sessionFailures;

    // The log's entries other than the run's start and end, as
    // "ACTIVITY TEXT"; the header lines are left out.
    Texts Entries() {
        Texts texts;
        for (const auto& entry : env.log.Entries()) {
            if (entry.activity == kActivityRunMarker || entry.text.empty()) continue;
            if (entry.activity == kActivityPlain && entry.text == "-- ZOVDiet") continue;
            if ((entry.activity == kActivityRunSucceeded || entry.activity == kActivityRunFailed) &&
                entry.text == "ZOVDiet")
                continue;
            texts.push_back(std::to_string(entry.activity) + " " + entry.text);
        }
        return texts;
    }
    // The run's end in the log: activity 20 or 21.
    int32_t EndActivity() {
        return env.log.Entries().empty() ? 0 : env.log.Entries().back().activity;
    }

    // Both sides and the backup as they are, to go back to.
    struct Sides {
        PdbFile handheld;
        std::string desktop, backup;
    };
    Sides KeepSides() {
        return {Handheld(), test::ReadFile(DesktopPath()), test::ReadFile(DesktopPath("Memo.BAK"))};
    }
    void RestoreSides(const Sides& sides) {
        WriteHandheldFile(sides.handheld);
        test::WriteFile(DesktopPath(), sides.desktop);
        test::WriteFile(DesktopPath("Memo.BAK"), sides.backup);
    }

    // The usual start: three memos on the handheld, mirrored once.
    void StartMirrored() {
        WriteHandheld({Memo(1, kDirty | 0, "Shopping list"), Memo(2, kDirty | 1, "Call the bank"),
                       Memo(3, kDirty | 2, "Door code 4711")});
        ASSERT_EQ(Run(kFastSync), 0);
        env.log.Clear();
        env.handheld->ResetCounters();
    }

    test::HandheldTest env;
    FaultFileSystem faults;
    SyncManager* manager = nullptr;
    std::string localName = "Memo.DAT";
    uint32_t options = 3;
    int32_t sideSelector = 0;
};

const Texts kStartTexts = {"0 Shopping list", "1 Call the bank", "2 Door code 4711"};

// First synchronization.

TEST_F(MirrorTest, FirstSyncOfAHandheldDatabaseCopiesItToTheDesktop) {
    WriteHandheld({Memo(1, kDirty | 0, "Shopping list"), Memo(2, 1, "Call the bank"),
                   Memo(3, kSecret | 2, "Door code 4711"), Memo(4, kDeleted | kDirty, "Gone")},
                  AppInfo(kMemoCategories, 0, {1, 2, 3}));
    ASSERT_EQ(Run(kFastSync), 0);

    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "1 Call the bank", "2 Door code 4711 private"}));
    DesktopFileContents desktop = Desktop();
    EXPECT_EQ(desktop.header.DbName(), kDatabase);
    EXPECT_EQ(desktop.header.Creator(), kCreator);
    EXPECT_EQ(desktop.header.DbType(), kType);
    ASSERT_NE(desktop.appInfo, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(desktop.appInfo->Data(), desktop.appInfo->Data() + desktop.appInfo->DataLength()),
              AppInfo(kMemoCategories, 0, {1, 2, 3}));
    EXPECT_EQ(test::ReadFile(DesktopPath("Memo.BAK")), test::ReadFile(DesktopPath()));
    // The handheld keeps its records, without the deleted one and clean.
    EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "1 Call the bank", "2 Door code 4711 private"}));
    EXPECT_FALSE(HandheldDirty());
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(EndActivity(), kActivityRunSucceeded);

    // Nothing changed: the next run changes nothing either.
    const std::string before = test::ReadFile(DesktopPath());
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(test::ReadFile(DesktopPath()), before);
    EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "1 Call the bank", "2 Door code 4711 private"}));
}

TEST_F(MirrorTest, FirstSyncOfADesktopFileCopiesItToTheHandheld) {
    StartMirrored();
    std::filesystem::remove(env.handheldDir.path() / "MemoDB.pdb");
    ASSERT_EQ(Run(kSlowSync), 0);
    EXPECT_EQ(HandheldTexts(), kStartTexts);
    PdbFile file = Handheld();
    EXPECT_EQ(file.creator, kCreator);
    EXPECT_EQ(file.type, kType);
    EXPECT_EQ(file.appInfo, AppInfo(kMemoCategories));
    EXPECT_FALSE(HandheldDirty());
    EXPECT_EQ(DesktopTexts(), kStartTexts);
}

// The first database's detection holds for the later ones of the run.
TEST_F(MirrorTest, FirstSyncTurnsTheRestOfTheRunIntoCopies) {
    StartMirrored();
    EditHandheld([](PdbFile& f) { Find(f, "Shopping list")->attributes |= kDirty; });
    SyncSettings settings = env.Settings(kFastSync);
    std::strcpy(settings.localName, localName.c_str());
    settings.remoteNames[0] = "NewDB";
    settings.remoteNames[1] = kDatabase;
    settings.remoteCount = 2;
    RecordSyncer syncer(env.platform, &settings, options);
    ASSERT_EQ(syncer.Perform(), 0);
    EXPECT_EQ(syncer.GetSyncType(), kCopyToHandheld);
    PdbFile made;
    std::string error;
    ASSERT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                           env.handheldDir.str(), "NewDB", &made, &error)) << error;
    EXPECT_EQ(made.records.size(), 3u);
    EXPECT_FALSE(HandheldDirty()) << "MemoDB was copied from the desktop too";
}

// Fast synchronization: one record pair at a time.

TEST_F(MirrorTest, FastModifiedOnTheHandheldReplacesTheDesktopCopy) {
    StartMirrored();
    EditHandheld([](PdbFile& f) {
        PdbRecord* r = Find(f, "Call the bank");
        r->data = {'C', 'a', 'l', 'l', ' ', 'M', 'o', 'm'};
        r->attributes |= kDirty;
    });
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "1 Call Mom", "2 Door code 4711"}));
    EXPECT_EQ(HandheldTexts(), DesktopTexts());
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(test::ReadFile(DesktopPath("Memo.BAK")), test::ReadFile(DesktopPath()));
}

TEST_F(MirrorTest, FastBothModifiedDifferentlyKeepsBothVersionsOnBothSides) {
    StartMirrored();
    EditBankOnHandheld();
    EditDesktop([this](DesktopFileContents& c) { DesktopRecord(c, "Call the bank").SetData(4, "Call"); },
                {{"Call", kDesktopModified}});
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts both = {"0 Shopping list", "1 Call", "1 Call the bank!", "2 Door code 4711"};
    EXPECT_EQ(DesktopTexts(), both);
    EXPECT_EQ(HandheldTexts(), both);
    EXPECT_EQ(Entries(), Texts{"0 The following record was modified on both Palm organizer and the Desktop: Record "
                               "ID 2. This record will be duplicated on each platform. Delete the unwanted record "
                               "and HotSync again."});
    // The pair's id keeps the handheld version.
    for (const SyncRecord& r : Desktop().records) {
        if (r.GetId() == 2) {
            EXPECT_EQ(TextOf(r), "Call the bank!");
        }
    }

    // The next run finds nothing to do.
    env.log.Clear();
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), both);
    EXPECT_EQ(HandheldTexts(), both);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(MirrorTest, FastBothModifiedAlikeChangesNothing) {
    StartMirrored();
    EditHandheld([](PdbFile& f) { Find(f, "Call the bank")->attributes |= kDirty; });
    EditDesktop([](DesktopFileContents&) {}, {{"Call the bank", kDesktopModified}});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), kStartTexts);
    EXPECT_EQ(HandheldTexts(), kStartTexts);
    EXPECT_TRUE(Entries().empty());
}

// The HotSync log learns of every record the handheld is written, so that
// the order of the write and the log entry shows.
class WriteNotingHandheld : public SyncManagerWrapper {
public:
    WriteNotingHandheld(SyncManager* target, HotSyncLog* log) : SyncManagerWrapper(target), log_(log) {}
    int32_t WriteRecord(RecordDescriptor* record) override {
        int32_t result = SyncManagerWrapper::WriteRecord(record);
        log_->AddEntry(("written " + std::to_string(record->recordId)).c_str(), 99);
        return result;
    }

private:
    HotSyncLog* log_;
};

TEST_F(MirrorTest, FastDeletedOnTheHandheldModifiedOnTheDesktopComesBack) {
    StartMirrored();
    EditHandheld([](PdbFile& f) { Find(f, "Call the bank")->attributes = kDeleted | kDirty; });
    EditDesktop([this](DesktopFileContents& c) { DesktopRecord(c, "Call the bank").SetData(7, "Call me"); },
                {{"Call me", kDesktopModified}});
    WriteNotingHandheld noting(env.handheld.get(), &env.log);
    manager = &noting;
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts kept = {"0 Shopping list", "1 Call me", "2 Door code 4711"};
    EXPECT_EQ(HandheldTexts(), kept);
    EXPECT_EQ(DesktopTexts(), kept);
    const Texts entries = Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], "99 written 2");
    EXPECT_EQ(entries[1], "2 The following record, Record ID 2,  was modified on one platform and deleted on the "
                          "other. The modified version will appear on both platforms.");
}

TEST_F(MirrorTest, FastDeletedAndArchivedGoesToItsCategorysArchive) {
    StartMirrored();
    // The handheld keeps a deleted record's archive bit where its category
    // was; the deleted "Door code" stays in category 2's low bits.
    EditHandheld([](PdbFile& f) { Find(f, "Door code 4711")->attributes = kDeleted | kArchive | kDirty | 2; });
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "1 Call the bank"}));
    EXPECT_EQ(HandheldTexts(), DesktopTexts()) << "purged";
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::DeleteRecord), 0u) << "no handheld delete: the purge removes it";
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::PurgeDeletedRecords), 1u);
    EXPECT_EQ(DesktopTexts("Personal.ARC"), Texts{"2 Door code 4711"});
    EXPECT_EQ(Desktop("Personal.ARC").header.DbName(), kDatabase) << "a new archive gets the description";
    EXPECT_TRUE(Entries().empty());

    // Archives grow from run to run.
    EditHandheld([](PdbFile& f) {
        f.records.push_back(Memo(9, kDeleted | kArchive | kDirty | 2, "Old PIN"));
    });
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts("Personal.ARC"), (Texts{"2 Door code 4711", "2 Old PIN"}));
}

// Fast synchronization, desktop pass.

TEST_F(MirrorTest, FastNewDesktopRecordGetsTheHandheldsId) {
    StartMirrored();
    EditDesktop([this](DesktopFileContents& c) { AddDesktopRecord(c, 2, "Desktop memo"); },
                {{"Desktop memo", kDesktopModified}});
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts all = {"0 Shopping list", "1 Call the bank", "2 Desktop memo", "2 Door code 4711"};
    EXPECT_EQ(HandheldTexts(), all);
    EXPECT_EQ(DesktopTexts(), all);
    uint32_t handheldId = 0;
    for (const PdbRecord& r : Handheld().records)
        if (TextOf(r.data) == "Desktop memo") handheldId = r.uniqueId;
    ASSERT_NE(handheldId, 0u);
    DesktopFileContents desktop = Desktop();
    EXPECT_EQ(DesktopRecord(desktop, "Desktop memo").GetId(), handheldId);

    // Known by that id from now on: a change on the desktop reaches the
    // handheld's record.
    EditDesktop([this](DesktopFileContents& c) { DesktopRecord(c, "Desktop memo").SetData(6, "Edited"); },
                {{"Edited", kDesktopModified}});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "1 Call the bank", "2 Door code 4711", "2 Edited"}));
}

TEST_F(MirrorTest, FastDeletedDesktopRecordIsRemovedFromTheHandheld) {
    StartMirrored();
    // One the handheld still has, and one it no longer has (removed there
    // since): that removal fails with "not found", which is no failure.
    EditHandheld([](PdbFile& f) { f.records.erase(f.records.begin()); });
    EditDesktop([](DesktopFileContents&) {}, {{"Call the bank", kDesktopDeleted}, {"Shopping list", kDesktopDeleted}});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), Texts{"2 Door code 4711"});
    EXPECT_EQ(DesktopTexts(), Texts{"2 Door code 4711"});
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::DeleteRecord), 2u);
    EXPECT_EQ(EndActivity(), kActivityRunSucceeded);
}

TEST_F(MirrorTest, FastArchivedDesktopRecordGoesToTheArchive) {
    StartMirrored();
    EditDesktop([](DesktopFileContents&) {}, {{"Call the bank", kDesktopDeleted | kDesktopArchived}});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "2 Door code 4711"}));
    EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{"1 Call the bank"});
}

// A desktop application may mark an archive request with the deleted bit
// too, and a record added and archived before it ever reached the handheld
// with the added bit as well: each is archived exactly once, and an edit on
// the handheld against it is kept, in every kind of run.
struct DesktopArchiveRequest {
    const char* name;
    int32_t syncType;
    bool newRecord;       // a desktop record the handheld never had, else "Call the bank"
    bool handheldEdited;  // "Call the bank" changed on the handheld meanwhile
    uint16_t attributes;
    Texts live;     // both sides after the run and after a fast run after it
    Texts archive;  // Business.ARC
};

void PrintTo(const DesktopArchiveRequest& c, std::ostream* os) { *os << c.name; }

class DesktopArchiveRequests : public MirrorTest, public ::testing::WithParamInterface<DesktopArchiveRequest> {};

TEST_P(DesktopArchiveRequests, AreArchivedOnceOrKeepTheEdit) {
    const DesktopArchiveRequest& c = GetParam();
    StartMirrored();
    if (c.handheldEdited) {
        EditBankOnHandheld();
    }
    const std::string target = c.newRecord ? "Scratch" : "Call the bank";
    EditDesktop(
        [&](DesktopFileContents& contents) {
            if (!c.newRecord) return;
            SyncRecord scratch(env.platform);
            scratch.SetCategory(1);
            scratch.SetData(7, "Scratch");
            contents.records.push_back(scratch);
        },
        {{target, c.attributes}});
    ASSERT_EQ(Run(c.syncType), 0);
    EXPECT_EQ(HandheldTexts(), c.live);
    EXPECT_EQ(DesktopTexts(), c.live);
    const Texts archive = std::filesystem::exists(DesktopPath("Business.ARC")) ? DesktopTexts("Business.ARC") : Texts{};
    EXPECT_EQ(archive, c.archive);
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), c.live) << "nothing comes back";
    EXPECT_EQ(DesktopTexts(), c.live);
}

constexpr uint16_t kDeletedArchived = kDesktopDeleted | kDesktopArchived;
const Texts kWithoutBank = {"0 Shopping list", "2 Door code 4711"};
const Texts kWithEdit = {"0 Shopping list", "1 Call the bank!", "2 Door code 4711"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, DesktopArchiveRequests,
    ::testing::Values(
        DesktopArchiveRequest{"SlowUnchangedHandheld", kSlowSync, false, false, kDeletedArchived, kWithoutBank, {"1 Call the bank"}},
        DesktopArchiveRequest{"FastEditedHandheld", kFastSync, false, true, kDeletedArchived, kWithEdit, {}},
        DesktopArchiveRequest{"SlowEditedHandheld", kSlowSync, false, true, kDeletedArchived, kWithEdit, {}},
        DesktopArchiveRequest{"FastNewRecord", kFastSync, true, false, kDeletedArchived | kDesktopAdded, kStartTexts, {"1 Scratch"}},
        DesktopArchiveRequest{"FastNewRecordWithoutAdded", kFastSync, true, false, kDeletedArchived, kStartTexts, {"1 Scratch"}},
        DesktopArchiveRequest{"SlowNewRecord", kSlowSync, true, false, kDeletedArchived | kDesktopAdded, kStartTexts, {"1 Scratch"}},
        DesktopArchiveRequest{"CopyToHandheldNewRecord", kCopyToHandheld, true, false, kDeletedArchived | kDesktopAdded, kStartTexts, {"1 Scratch"}},
        DesktopArchiveRequest{"CopyToHandheldArchived", kCopyToHandheld, false, false, kDeletedArchived, kWithoutBank, {"1 Call the bank"}}),
    [](const ::testing::TestParamInfo<DesktopArchiveRequest>& info) { return std::string(info.param.name); });

// The handheld's edit is the very version the desktop asks to archive: it
// is archived once and goes from both sides.
TEST_F(MirrorTest, FastArchiveRequestOfTheHandheldsOwnEditTakesItFromBothSides) {
    StartMirrored();
    const std::string edited = "Call the bank!";
    EditHandheld([&](PdbFile& f) {
        PdbRecord* r = Find(f, "Call the bank");
        r->attributes |= kDirty;
        r->data.assign(edited.begin(), edited.end());
    });
    EditDesktop([&](DesktopFileContents& contents) {
        DesktopRecord(contents, "Call the bank").SetData(static_cast<uint32_t>(edited.size()), edited.data());
    }, {{edited, kDesktopModified | kDesktopArchived}});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), kWithoutBank);
    EXPECT_EQ(DesktopTexts(), kWithoutBank);
    EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{"1 Call the bank!"});
}

// The handheld deleted the record's category, which moved the record to
// Unfiled and flagged it changed; the desktop's record follows it there, so
// the handheld holds just the version the desktop asks to archive.
TEST_F(MirrorTest, FastArchiveRequestOfARecordTheHandheldOnlyRefiledTakesItFromBothSides) {
    StartMirrored();
    EditHandheld([](PdbFile& f) {
        std::fill_n(f.appInfo.begin() + 2 + 16, 16, uint8_t{0});  // Business, index 1
        PdbRecord* r = Find(f, "Call the bank");
        r->attributes = static_cast<uint8_t>((r->attributes & 0xF0) | kDirty);
    });
    EditDesktop([](DesktopFileContents&) {}, {{"Call the bank", kDesktopArchived}});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), kWithoutBank);
    EXPECT_EQ(DesktopTexts(), kWithoutBank);
    EXPECT_EQ(DesktopTexts("Unfiled.ARC"), Texts{"0 Call the bank"});
}

// Slow synchronization.

TEST_F(MirrorTest, SlowFindsAChangeWhoseModifiedFlagWasLost) {
    StartMirrored();
    EditHandheld([](PdbFile& f) {
        PdbRecord* r = Find(f, "Call the bank");
        r->data = {'C', 'a', 'l', 'l', ' ', 'M', 'o', 'm'};
        r->attributes &= static_cast<uint8_t>(~kDirty);
    });
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), kStartTexts) << "a fast synchronization trusts the flags";

    ASSERT_EQ(Run(kSlowSync), 0);
    const Texts changed = {"0 Shopping list", "1 Call Mom", "2 Door code 4711"};
    EXPECT_EQ(DesktopTexts(), changed) << "the backup copy shows the handheld changed it";
    EXPECT_EQ(HandheldTexts(), changed);
    EXPECT_TRUE(Entries().empty()) << "not a conflict";
}

TEST_F(MirrorTest, SlowKeepsAPrivateRecordPrivateAndSingle) {
    WriteHandheld({Memo(1, kDirty, "Shopping list"), Memo(2, kSecret | 2, "Door code 4711")});
    ASSERT_EQ(Run(kSlowSync), 0);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Run(kSlowSync), 0);
        EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "2 Door code 4711 private"}));
        EXPECT_EQ(DesktopTexts(), HandheldTexts());
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(MirrorTest, SlowDesktopRecordTheHandheldLacksIsAddedUnlessDeleted) {
    StartMirrored();
    EditDesktop(
        [this](DesktopFileContents& c) {
            AddDesktopRecord(c, 1, "Added");
            AddDesktopRecord(c, 1, "Added and deleted");
        },
        {{"Added and deleted", kDesktopDeleted}});
    ASSERT_EQ(Run(kSlowSync), 0);
    const Texts all = {"0 Shopping list", "1 Added", "1 Call the bank", "2 Door code 4711"};
    EXPECT_EQ(HandheldTexts(), all);
    EXPECT_EQ(DesktopTexts(), all);
}

// A record deleted with the archive request on the handheld reaches its
// archive in a slow synchronization too, and does not come back.
TEST_F(MirrorTest, SlowDeletedAndArchivedGoesToItsArchive) {
    StartMirrored();
    EditHandheld([](PdbFile& f) { Find(f, "Call the bank")->attributes = kDeleted | kArchive | kDirty | 1; });
    ASSERT_EQ(Run(kSlowSync), 0);
    EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{"1 Call the bank"});
    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "2 Door code 4711"}));
    EXPECT_EQ(HandheldTexts(), DesktopTexts());
}

// The copies.

TEST_F(MirrorTest, CopyToTheDesktopArchivesEveryArchivedRecordAndPurgesTheHandheld) {
    WriteHandheld({Memo(1, kDeleted | kArchive | 1, "Archived first"), Memo(2, 0, "Shopping list"),
                   Memo(3, kDeleted | kArchive | 2, "Archived personal"), Memo(4, kDeleted, "Plain deleted"),
                   Memo(5, 1, "Call the bank")});
    ASSERT_EQ(Run(kCopyToDesktop), 0);
    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "1 Call the bank"})) << "every record after the archived";
    EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{"1 Archived first"});
    EXPECT_EQ(DesktopTexts("Personal.ARC"), Texts{"2 Archived personal"});
    EXPECT_EQ(HandheldTexts(), DesktopTexts()) << "deleted records purged after their archive copies";

    // So the next synchronization archives nothing twice.
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{"1 Archived first"});
}

TEST_F(MirrorTest, BackupToTheDesktopLeavesTheHandheldAsItIs) {
    WriteHandheld({Memo(1, kDirty | 0, "Shopping list"), Memo(2, kDeleted | kArchive | 1, "Archived"),
                   Memo(3, kDeleted, "Deleted")});
    const std::string before = test::ReadFile(env.handheldDir.path() / "MemoDB.pdb");
    ASSERT_EQ(Run(5), 0);
    EXPECT_EQ(DesktopTexts(), Texts{"0 Shopping list"});
    EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{"1 Archived"});
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "MemoDB.pdb"), before) << "flags and deleted records kept";
}

TEST_F(MirrorTest, CopyToTheHandheldReplacesItAndArchivesArchivedRecords) {
    StartMirrored();
    EditHandheld([](PdbFile& f) { f.records.push_back(Memo(8, kDirty, "Handheld only")); });
    EditDesktop([this](DesktopFileContents& c) { AddDesktopRecord(c, 2, "Archived on the desktop"); },
                {{"Archived on the desktop", kDesktopDeleted | kDesktopArchived},
                 {"Shopping list", kDesktopDeleted}});
    ASSERT_EQ(Run(kCopyToHandheld), 0);
    EXPECT_EQ(HandheldTexts(), (Texts{"1 Call the bank", "2 Door code 4711"}));
    EXPECT_EQ(DesktopTexts(), HandheldTexts());
    EXPECT_EQ(DesktopTexts("Personal.ARC"), Texts{"2 Archived on the desktop"});
    EXPECT_EQ(Handheld().appInfo, AppInfo(kMemoCategories));
}

TEST_F(MirrorTest, CopyToTheHandheldWithoutAReadableDesktopFileLeavesTheHandheldAlone) {
    StartMirrored();
    const std::string before = test::ReadFile(env.handheldDir.path() / "MemoDB.pdb");
    struct Case {
        const char* what;
        std::function<void()> damage;
        int32_t result;
    };
    const Case cases[] = {
        {"missing", [this] { std::filesystem::remove(DesktopPath()); }, kStoreCannotOpenFile},
        {"cut short", [this] { test::WriteFile(DesktopPath(), std::string(50, 'x')); }, kStoreBadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        for (int32_t type : {int32_t{kCopyToHandheld}, 4, 7}) {
            EXPECT_EQ(Run(type), c.result) << "type " << type;
            EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "MemoDB.pdb"), before);
            EXPECT_EQ(EndActivity(), kActivityRunFailed);
        }
    }
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::DeleteDatabase), 0u) << "never deleted";
}

// A copy whose record pass fails saves nothing, so that the next run can
// start from the same files.
TEST_F(MirrorTest, CopyToTheDesktopThatFailsKeepsBothSides) {
    StartMirrored();
    EditHandheld([](PdbFile& f) {
        f.records.push_back(Memo(8, kDeleted | kArchive | kDirty | 2, "Archived"));
        f.records.push_back(Memo(9, kDirty | 1, "After it"));
    });
    const std::string desktopBefore = test::ReadFile(DesktopPath());
    const std::string handheldBefore = test::ReadFile(env.handheldDir.path() / "MemoDB.pdb");
    test::WriteFile(DesktopPath("Personal.ARC"), std::string(50, 'x'));
    ASSERT_EQ(Run(kCopyToDesktop), kStoreBadHeader);
    EXPECT_EQ(test::ReadFile(DesktopPath()), desktopBefore);
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "MemoDB.pdb"), handheldBefore) << "flags kept, nothing purged";
    EXPECT_EQ(Entries(), Texts{"-1 Fatal Error 111c."});
    EXPECT_EQ(EndActivity(), kActivityRunFailed);

    std::filesystem::remove(DesktopPath("Personal.ARC"));
    env.log.Clear();
    ASSERT_EQ(Run(kCopyToDesktop), 0);
    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "1 After it", "1 Call the bank", "2 Door code 4711"}));
    EXPECT_EQ(DesktopTexts("Personal.ARC"), Texts{"2 Archived"});
    EXPECT_EQ(HandheldTexts(), DesktopTexts());
}

// The record-count check after the purges.

class RecordCountCheck : public MirrorTest {
protected:
    // Records 1, 2, 3 on the handheld and 2, 3, 4 on the desktop, none of
    // them changed.
    void SetUpSides(const std::vector<uint32_t>& handheldIds, const std::vector<uint32_t>& desktopIds) {
        std::vector<PdbRecord> records;
        for (uint32_t id : handheldIds) records.push_back(Memo(id, 0, "memo " + std::to_string(id)));
        WriteHandheld(records);
        DesktopFileContents contents;
        contents.header.SetDatabaseInfo(kDatabase, 0, kType, kCreator, 0, 0, 0, 0, 0);
        const std::vector<uint8_t> appInfo = AppInfo(kMemoCategories);
        ASSERT_EQ(DesktopInfoBlock::Create(static_cast<uint32_t>(appInfo.size()), &contents.appInfo), 0);
        std::memcpy(contents.appInfo->Data(), appInfo.data(), appInfo.size());
        contents.appInfo->SetDataLength(static_cast<uint32_t>(appInfo.size()));
        for (uint32_t id : desktopIds) {
            SyncRecord record(env.platform);
            record.SetId(id);
            const std::string text = "memo " + std::to_string(id);
            record.SetData(static_cast<uint32_t>(text.size()), text.data());
            contents.records.push_back(record);
        }
        std::vector<uint8_t> image;
        ASSERT_EQ(WriteDesktopFile(contents, &image), 0);
        test::WriteFile(DesktopPath(), std::string(image.begin(), image.end()));
    }
};

TEST_F(RecordCountCheck, EqualCountsAreTrustedUnlessForced) {
    SetUpSides({1, 2, 3}, {2, 3, 4});
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), (Texts{"0 memo 1", "0 memo 2", "0 memo 3"}));
    EXPECT_EQ(DesktopTexts(), (Texts{"0 memo 2", "0 memo 3", "0 memo 4"}));

    ASSERT_EQ(Run(kFastSync, true), 0);
    const Texts all = {"0 memo 1", "0 memo 2", "0 memo 3", "0 memo 4"};
    EXPECT_EQ(HandheldTexts(), all);
    EXPECT_EQ(DesktopTexts(), all);
}

TEST_F(RecordCountCheck, DifferentCountsAreCheckedAnyway) {
    SetUpSides({1, 2}, {2, 3, 4});
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts all = {"0 memo 1", "0 memo 2", "0 memo 3", "0 memo 4"};
    EXPECT_EQ(HandheldTexts(), all);
    EXPECT_EQ(DesktopTexts(), all);
}

// The application's own data after the categories.

TEST_F(MirrorTest, ApplicationDataOfTheHandheldWinsAndFillsAnEmptySide) {
    WriteHandheld({Memo(1, kDirty, "Shopping list")}, AppInfo(kMemoCategories, 0, std::vector<uint8_t>(10, 0xAA)));
    ASSERT_EQ(Run(kFastSync), 0);
    // Both have it and differ: the handheld's 10 bytes replace the
    // desktop's 12.
    EditDesktop([](DesktopFileContents& c) {
        ASSERT_EQ(DesktopInfoBlock::Create(276 + 12, &c.appInfo), 0);
        const std::vector<uint8_t> block = AppInfo(kMemoCategories, 0, std::vector<uint8_t>(12, 0xBB));
        std::memcpy(c.appInfo->Data(), block.data(), block.size());
        c.appInfo->SetDataLength(static_cast<uint32_t>(block.size()));
    });
    ASSERT_EQ(Run(kFastSync), 0);
    DesktopFileContents desktop = Desktop();
    EXPECT_EQ(std::vector<uint8_t>(desktop.appInfo->Data() + 276, desktop.appInfo->Data() + desktop.appInfo->DataLength()),
              std::vector<uint8_t>(10, 0xAA));
    EXPECT_EQ(Handheld().appInfo, AppInfo(kMemoCategories, 0, std::vector<uint8_t>(10, 0xAA)));

    // Only the desktop has it: the handheld gets it.
    EditHandheld([](PdbFile& f) { f.appInfo = AppInfo(kMemoCategories); });
    EditDesktop([](DesktopFileContents& c) {
        const std::vector<uint8_t> block = AppInfo(kMemoCategories, 0, {1, 2, 3, 4, 5});
        ASSERT_EQ(DesktopInfoBlock::Create(static_cast<uint32_t>(block.size()), &c.appInfo), 0);
        std::memcpy(c.appInfo->Data(), block.data(), block.size());
        c.appInfo->SetDataLength(static_cast<uint32_t>(block.size()));
    });
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(Handheld().appInfo, AppInfo(kMemoCategories, 0, {1, 2, 3, 4, 5}));
}

// Category reconciliation: each case starts from the two tables and one
// record per side in each desktop category; the tables, the records'
// categories on both sides and the log are checked after one fast (or
// slow) synchronization.

struct CategoryCase {
    const char* name;
    std::vector<Category> handheld;
    uint16_t handheldEdited;
    std::vector<Category> desktop;
    uint16_t desktopEdited;
    // Records "r<id>" in a category on each side, by index.
    std::vector<std::pair<int, int>> recordCategories;  // handheld, desktop
    int32_t sideSelector;
    int32_t syncType;
    uint32_t options;
    std::vector<Category> expectedHandheld;
    std::vector<Category> expectedDesktop;  // empty: as the handheld's
    std::vector<std::pair<int, int>> expectedCategories;
    Texts expectedLog;
};

void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

const Category kUnfiled = {0, 0, "Unfiled"};

std::vector<Category> FullTable() {
    std::vector<Category> table = {kUnfiled};
    for (int i = 1; i < 16; ++i) table.push_back({i, 100 + i, "Cat" + std::to_string(i)});
    return table;
}

std::vector<CategoryCase> CategoryCases() {
    std::vector<Category> full = FullTable();
    std::vector<Category> fullDesktop = full;
    fullDesktop[7] = {7, 60, "Hobbies"};
    const std::string deleted = "4 -- Local category Personal has been deleted. The records in this category have "
                                "been moved to 'Unfiled'.";
    return {
        {"EqualTables",
         {kUnfiled, {1, 1, "Business"}},
         0x0002,
         {kUnfiled, {1, 1, "Business"}},
         0x0001,
         {{1, 1}},
         0, kFastSync, 3,
         {kUnfiled, {1, 1, "Business"}},
         {},
         {{1, 1}},
         {}},
        {"MovedIndex",
         {kUnfiled, {5, 7, "Business"}},
         0,
         {kUnfiled, {3, 7, "Business"}},
         0,
         {{5, 3}},
         0, kFastSync, 3,
         {kUnfiled, {5, 7, "Business"}},
         {},
         {{5, 5}},
         {}},
        {"RenamedOnTheDesktopOnly",
         {kUnfiled, {1, 1, "Business"}},
         0,
         {kUnfiled, {1, 1, "Work"}},
         0x0002,
         {{1, 1}},
         0, kFastSync, 3,
         {kUnfiled, {1, 1, "Work"}},
         {},
         {{1, 1}},
         {}},
        {"RenamedOnBothSides",
         {kUnfiled, {1, 1, "Business"}},
         0x0002,
         {kUnfiled, {1, 1, "Work"}},
         0x0002,
         {{1, 1}},
         0, kFastSync, 3,
         {kUnfiled, {1, 1, "Business"}},
         {},
         {{1, 1}},
         {}},
        {"NewDesktopCategoryWithNoFreeIndex",
         full,
         1 << 7,
         fullDesktop,
         1 << 7,
         {{7, 7}},
         0, kFastSync, 3,
         full,
         {},
         {{0, 0}},
         {"3 Only 15 categories are allowed.  All records in local category Hobbies were changed to 'Unfiled'.",
          "4 -- Local category Hobbies has been deleted. The records in this category have been moved to "
          "'Unfiled'."}},
        {"NewDesktopCategoryGetsAFreeIndex",
         {kUnfiled, {1, 1, "Business"}},
         0,
         {kUnfiled, {1, 1, "Business"}, {2, 30, "Hobbies"}},
         1 << 2,
         {{1, 1}, {0, 2}},
         0, kFastSync, 3,
         {kUnfiled, {1, 1, "Business"}, {2, 30, "Hobbies"}},
         {},
         {{1, 1}, {2, 2}},
         {}},
        {"DeletedOnTheDesktopSide0",
         {kUnfiled, {2, 2, "Personal"}},
         0,
         {kUnfiled},
         0,
         {{2, 0}},
         0, kFastSync, 3,
         {kUnfiled},
         {},
         {{0, 0}},
         {deleted}},
        {"DeletedOnTheDesktopSide1",
         {kUnfiled, {2, 2, "Personal"}},
         0,
         {kUnfiled},
         0,
         {{2, 0}},
         1, kFastSync, 3,
         {kUnfiled, {2, 2, "Personal"}},
         {},
         {{2, 0}},
         {}},
        {"DeletedOnTheDesktopSide2",
         {kUnfiled, {2, 2, "Personal"}},
         0,
         {kUnfiled},
         0,
         {{2, 0}},
         2, kFastSync, 3,
         {kUnfiled, {2, 2, "Personal"}},
         {},
         {{2, 0}},
         {}},
        {"DeletedOnTheHandheld",
         {kUnfiled},
         0,
         {kUnfiled, {2, 2, "Personal"}},
         0,
         {{0, 2}},
         0, kFastSync, 3,
         {kUnfiled},
         {},
         {{0, 0}},
         {}},
        {"DuplicateHandheldNames",
         {kUnfiled, {2, 40, "Ideas"}, {4, 41, "Ideas"}, {5, 42, "ideas"}},
         1 << 2 | 1 << 4 | 1 << 5,
         {kUnfiled},
         0,
         {{2, 0}, {4, 0}, {5, 0}},
         0, kFastSync, 3,
         {kUnfiled, {2, 40, "Ideas"}, {5, 42, "ideas"}},
         {},
         {{2, 0}, {2, 0}, {5, 0}},
         {}},
        {"OptionBit0Clear",
         {kUnfiled, {5, 7, "Business"}},
         0,
         {kUnfiled, {3, 7, "Business"}},
         0,
         {{5, 3}},
         0, kFastSync, 2,
         {kUnfiled, {5, 7, "Business"}},
         {kUnfiled, {3, 7, "Business"}},
         {{5, 3}},
         {}},
    };
}

class CategoryReconciliation : public MirrorTest, public ::testing::WithParamInterface<CategoryCase> {};

std::vector<Category> TableOf(const std::vector<uint8_t>& block) {
    std::vector<Category> table;
    for (int i = 0; i < 16; ++i) {
        const char* name = reinterpret_cast<const char*>(&block[2 + 16 * i]);
        const std::string text(name, strnlen(name, 16));
        if (!text.empty()) table.push_back({i, block[258 + i], text});
    }
    return table;
}

std::string Show(const std::vector<Category>& table) {
    std::string text;
    for (const Category& c : table) text += std::to_string(c.index) + ":" + std::to_string(c.id) + ":" + c.name + " ";
    return text;
}

TEST_P(CategoryReconciliation, MakesTheTablesAgree) {
    const CategoryCase& c = GetParam();
    options = c.options;
    sideSelector = c.sideSelector;
    std::vector<PdbRecord> records;
    for (size_t i = 0; i < c.recordCategories.size(); ++i)
        records.push_back(Memo(static_cast<uint32_t>(i + 1), static_cast<uint8_t>(c.recordCategories[i].first),
                               "r" + std::to_string(i + 1)));
    WriteHandheld(records, AppInfo(c.handheld, c.handheldEdited));
    ASSERT_EQ(Run(kCopyToDesktop), 0);
    EditDesktop([&](DesktopFileContents& contents) {
        const std::vector<uint8_t> block = AppInfo(c.desktop, c.desktopEdited);
        std::memcpy(contents.appInfo->Data(), block.data(), block.size());
        for (size_t i = 0; i < c.recordCategories.size(); ++i)
            DesktopRecord(contents, "r" + std::to_string(i + 1)).SetCategory(c.recordCategories[i].second);
    });
    EditHandheld([&](PdbFile& f) { f.appInfo = AppInfo(c.handheld, c.handheldEdited); });
    env.log.Clear();

    ASSERT_EQ(Run(c.syncType), 0);
    PdbFile handheldFile = Handheld();
    EXPECT_EQ(Show(TableOf(handheldFile.appInfo)), Show(c.expectedHandheld));
    DesktopFileContents desktop = Desktop();
    const std::vector<uint8_t> desktopBlock(desktop.appInfo->Data(), desktop.appInfo->Data() + 276);
    EXPECT_EQ(Show(TableOf(desktopBlock)), Show(c.expectedDesktop.empty() ? c.expectedHandheld : c.expectedDesktop));
    for (size_t i = 0; i < c.expectedCategories.size(); ++i) {
        const std::string text = "r" + std::to_string(i + 1);
        SCOPED_TRACE(text);
        EXPECT_EQ(Find(handheldFile, text)->attributes & 0x0F, c.expectedCategories[i].first);
        EXPECT_EQ(DesktopRecord(desktop, text).GetCategory(), c.expectedCategories[i].second);
    }
    EXPECT_EQ(Entries(), c.expectedLog);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryReconciliation, ::testing::ValuesIn(CategoryCases()),
                         [](const ::testing::TestParamInfo<CategoryCase>& info) {
                             return std::string(info.param.name);
                         });

// Failures in the middle of each pass: the count-down loop over one Sync
// Manager operation the pass uses. Whatever call fails, the run reports the
// failure, the desktop file is the one before the run or the one of a
// complete run, every file still reads, and the next run loses nothing that
// either side changed.

struct PassFault {
    const char* name;
    int32_t syncType;
    handheld::SimOp operation;
};

void PrintTo(const PassFault& c, std::ostream* os) { *os << c.name; }

class FailureInAPass : public MirrorTest, public ::testing::WithParamInterface<PassFault> {
protected:
    // Changes on both sides that every pass acts on.
    void Prepare() {
        WriteHandheld({Memo(1, 0, "Shopping list"), Memo(2, 1, "Call the bank"), Memo(3, 2, "Door code 4711"),
                       Memo(4, 2, "Old note"), Memo(5, 1, "Quarterly report")});
        ASSERT_EQ(Run(kCopyToDesktop), 0);
        EditHandheld([](PdbFile& f) {
            PdbRecord* changed = Find(f, "Shopping list");
            changed->data.push_back('+');
            changed->attributes |= kDirty;
            Find(f, "Old note")->attributes = kDeleted | kArchive | kDirty | 2;
            f.records.push_back(Memo(0, kDirty | 2, "New on the handheld"));
        });
        EditDesktop(
            [this](DesktopFileContents& c) {
                DesktopRecord(c, "Call the bank").SetData(4, "Call");
                AddDesktopRecord(c, 1, "New on the desktop");
            },
            {{"Call", kDesktopModified},
             {"New on the desktop", kDesktopModified},
             {"Quarterly report", kDesktopDeleted}});
        env.log.Clear();
        env.handheld->ResetCounters();
    }
    std::string DesktopBytes() { return test::ReadFile(DesktopPath()); }
    // Every text either side should show after a run that met no failure.
    Texts Live() {
        Texts texts = HandheldTexts();
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [](const std::string& t) { return t.rfind("deleted ", 0) == 0; }),
                    texts.end());
        return texts;
    }
};

TEST_P(FailureInAPass, LosesNothing) {
    const PassFault& fault = GetParam();
    Prepare();
    ASSERT_EQ(Run(fault.syncType), 0);
    const Texts complete = Live();
    const std::string completeDesktop = DesktopBytes();
    const Texts completeArchive = DesktopTexts("Personal.ARC");
    ASSERT_GT(env.handheld->CallCount(fault.operation), 0u) << "the pass uses " << handheld::OperationName(fault.operation);
    const uint32_t calls = env.handheld->CallCount(fault.operation);

    for (uint32_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n) + " of " + handheld::OperationName(fault.operation));
        // A fresh start for each fault.
        std::filesystem::remove_all(env.desktopDir.path());
        std::filesystem::create_directories(env.desktopDir.path());
        std::filesystem::remove_all(env.handheldDir.path());
        std::filesystem::create_directories(env.handheldDir.path());
        Prepare();
        const std::string before = DesktopBytes();
        env.handheld->InjectFailure(fault.operation, n, 0x2005, false);
        const int32_t result = Run(fault.syncType);
        env.handheld->ClearFailures();
        EXPECT_EQ(result, 0x2005) << "the failure ends the run";
        if (result != 0) {
            EXPECT_EQ(EndActivity(), kActivityRunFailed);
            const std::string after = DesktopBytes();
            EXPECT_TRUE(after == before || after == completeDesktop) << "the desktop file is whole";
            // Every run leaves the database, one that reads (a copy to the
            // handheld empties it in place, never deleting it).
            Handheld();
        }
        ASSERT_EQ(Run(fault.syncType), 0);
        // Every change survives (a conflict met twice may leave a copy more).
        const Texts live = Live();
        for (const std::string& text : complete)
            EXPECT_TRUE(std::find(live.begin(), live.end(), text) != live.end()) << text << " lost";
        EXPECT_EQ(DesktopTexts(), live) << "both sides agree";
        const Texts archive = DesktopTexts("Personal.ARC");
        for (const std::string& text : completeArchive)
            EXPECT_TRUE(std::find(archive.begin(), archive.end(), text) != archive.end()) << text << " not archived";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FailureInAPass,
    ::testing::Values(PassFault{"FastWrite", kFastSync, handheld::SimOp::WriteRecord}, PassFault{"FastDelete", kFastSync, handheld::SimOp::DeleteRecord},
                      PassFault{"FastReadById", kFastSync, handheld::SimOp::ReadRecordById},
                      PassFault{"FastReadModified", kFastSync, handheld::SimOp::ReadNextModifiedRecord},
                      PassFault{"FastPurge", kFastSync, handheld::SimOp::PurgeDeletedRecords},
                      PassFault{"FastClearFlags", kFastSync, handheld::SimOp::ClearStatusFlags},
                      PassFault{"SlowWrite", kSlowSync, handheld::SimOp::WriteRecord},
                      PassFault{"SlowReadByIndex", kSlowSync, handheld::SimOp::ReadRecordByIndex},
                      PassFault{"SlowReadById", kSlowSync, handheld::SimOp::ReadRecordById},
                      PassFault{"CopyToDesktopReadByIndex", kCopyToDesktop, handheld::SimOp::ReadRecordByIndex},
                      PassFault{"CopyToDesktopPurge", kCopyToDesktop, handheld::SimOp::PurgeDeletedRecords},
                      PassFault{"CopyToHandheldWrite", kCopyToHandheld, handheld::SimOp::WriteRecord},
                      PassFault{"CopyToHandheldEmpty", kCopyToHandheld, handheld::SimOp::PurgeAllRecsInCategory},
                      PassFault{"CopyToHandheldAppInfo", kCopyToHandheld, handheld::SimOp::WriteAppInfoBlock}),
    [](const ::testing::TestParamInfo<PassFault>& info) { return std::string(info.param.name); });

// What the log says when a handheld call fails in a fast synchronization
// with changes on both sides.
struct LoggedFailure {
    const char* name;
    handheld::SimOp operation;
    Texts entries;
};

void PrintTo(const LoggedFailure& c, std::ostream* os) { *os << c.name; }

class LoggedHandheldFailure : public MirrorTest, public ::testing::WithParamInterface<LoggedFailure> {};

TEST_P(LoggedHandheldFailure, IsLoggedAndEndsTheRun) {
    StartMirrored();
    EditHandheld([](PdbFile& f) {
        Find(f, "Shopping list")->attributes |= kDirty;
        f.records.push_back(Memo(20, kDeleted | kDirty, "Deleted"));
    });
    EditDesktop([this](DesktopFileContents& c) { AddDesktopRecord(c, 1, "New on the desktop"); },
                {{"New on the desktop", kDesktopModified}});
    env.handheld->InjectFailure(GetParam().operation, 1, 0x2005, false);
    EXPECT_EQ(Run(kFastSync), 0x2005);
    EXPECT_EQ(Entries(), GetParam().entries);
    EXPECT_EQ(EndActivity(), kActivityRunFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LoggedHandheldFailure,
    ::testing::Values(
        LoggedFailure{"ReadNextModified", handheld::SimOp::ReadNextModifiedRecord, {"8  -- HH failed to read record: Record Index 0, Error 8197"}},
        LoggedFailure{"AddToTheHandheld", handheld::SimOp::WriteRecord, {"9  -- HH failed to add record: Record ID 0, Error 8197"}},
        // The handheld store reports its purge, and the driver does too.
        LoggedFailure{"Purge",
                      handheld::SimOp::PurgeDeletedRecords,
                      {"10 Could not purge the deleted records on Palm organizer. 2005",
                       "10 Could not purge the deleted records on Palm organizer. 2005"}},
        LoggedFailure{"ClearFlags", handheld::SimOp::ClearStatusFlags, {"18 Could not clear Palm organizer's status flags. Error Code 2005"}},
        LoggedFailure{"Close", handheld::SimOp::CloseDatabase, {"22  -- Could not close remote database. Error Code 2005"}}),
    [](const ::testing::TestParamInfo<LoggedFailure>& info) { return std::string(info.param.name); });

// The files a run writes at its end, made to fail one write after another:
// first the desktop file's save (logged, the file as it was), then the
// backup copy (4390, the desktop file saved). The handheld has already
// finished and cleared its flags; a slow synchronization, comparing with
// the backup, brings the change over afterwards.
TEST_F(MirrorTest, DesktopFilesThatCannotBeWrittenStayWhole) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        ASSERT_LT(n, 10);
        std::filesystem::remove_all(env.desktopDir.path());
        std::filesystem::create_directories(env.desktopDir.path());
        StartMirrored();
        EditBankOnHandheld();
        const std::string desktop = test::ReadFile(DesktopPath());
        const std::string backup = test::ReadFile(DesktopPath("Memo.BAK"));
        faults.FailCall(FileOperation::kWrite, n);
        const int32_t result = Run(kFastSync);
        faults.ClearFaults();
        if (result == 0) break;
        const Texts changed = {"0 Shopping list", "1 Call the bank!", "2 Door code 4711"};
        if (result == kStoreWriteFailed) {
            EXPECT_EQ(test::ReadFile(DesktopPath()), desktop);
            // The first write is the mark of the run in progress, made
            // before anything changes; a later one is the desktop file's.
            const Texts said = Entries();
            EXPECT_TRUE(said == Texts{"-1 Fatal Error 1120."} ||
                        said == Texts{"17  -- Could not save the local database. Error Code 1120"})
                << said.front();
        } else {
            EXPECT_EQ(result, kStoreBackupFailed);
            EXPECT_EQ(DesktopTexts(), changed);
        }
        EXPECT_EQ(test::ReadFile(DesktopPath("Memo.BAK")), backup);
        // The next fast run finds the change, whether or not the handheld
        // had already cleared its flag, and edits made since on the desktop
        // meet it as a conflict.
        EditDesktop([&](DesktopFileContents& c) { DesktopRecord(c, "Door code 4711").SetData(4, "4712"); },
                    {{"4712", kDesktopModified}});
        ASSERT_EQ(Run(kFastSync), 0);
        const Texts recovered = {"0 Shopping list", "1 Call the bank!", "2 4712"};
        EXPECT_EQ(DesktopTexts(), recovered);
        EXPECT_EQ(HandheldTexts(), recovered);
        EXPECT_FALSE(std::filesystem::exists(DesktopPath("Memo.RUN")));
    }
}

// A stopped run archived "Call the bank" in the archive of another
// category (Personal) or of one gone since (Travel), and the desktop asks to
// archive it again: whichever file read fails, the record ends in that
// archive alone, never in Business's beside it.
TEST_F(MirrorTest, ARecordInAnyArchiveIsNotArchivedTwice) {
    StartMirrored();
    const Sides mirrored = KeepSides();
    const auto askToArchive = [&] {
        RestoreSides(mirrored);
        EditDesktop([](DesktopFileContents&) {}, {{"Call the bank", kDesktopArchived}});
    };
    askToArchive();
    ASSERT_EQ(Run(kFastSync), 0);
    const std::string archive = test::ReadFile(DesktopPath("Business.ARC"));
    std::filesystem::remove(DesktopPath("Business.ARC"));

    for (const std::string name : {"Personal.ARC", "Travel.ARC"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(name + ", failing read " + std::to_string(n));
            askToArchive();
            test::WriteFile(DesktopPath(name), archive);
            faults.ResetCounts();
            faults.FailCall(FileOperation::kRead, n);
            Run(kFastSync);
            const bool met = faults.FaultsInjected() != 0;
            faults.ClearFaults();
            if (met) {
                ASSERT_EQ(Run(kFastSync), 0);
            }
            EXPECT_EQ(HandheldTexts(), kWithoutBank);
            EXPECT_EQ(DesktopTexts(), kWithoutBank);
            EXPECT_EQ(DesktopTexts(name), Texts{"1 Call the bank"});
            EXPECT_FALSE(std::filesystem::exists(DesktopPath("Business.ARC")));
            std::filesystem::remove(DesktopPath("Business.ARC"));
            std::filesystem::remove(DesktopPath(name));
            if (!met || n > 200) break;
        }
    }
}

// A stopped run archived the desktop's edit of "Call the bank", which the
// handheld has edited too: each side's archive request is carried out once,
// and the other side's edit kept alone, with no live copy of what is
// archived.
TEST_F(MirrorTest, AVersionArchivedByAStoppedRunIsNotKeptLiveBesideTheOthersEdit) {
    StartMirrored();
    const Sides mirrored = KeepSides();
    struct Case {
        const char* name;
        int32_t syncType;
        bool handheldArchives;  // else the desktop
        Texts live;
    };
    const Case cases[] = {
        {"desktop request, fast", kFastSync, false, {"0 Shopping list", "1 Call the bank!", "2 Door code 4711"}},
        {"desktop request, slow", kSlowSync, false, {"0 Shopping list", "1 Call the bank!", "2 Door code 4711"}},
        {"handheld request, fast", kFastSync, true, {"0 Shopping list", "1 Call the bank?", "2 Door code 4711"}},
        {"handheld request, slow", kSlowSync, true, {"0 Shopping list", "1 Call the bank?", "2 Door code 4711"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each side's edit, the archiving side's with its archive request.
        const auto edit = [&](bool handheld, bool desktop) {
            RestoreSides(mirrored);
            std::filesystem::remove(DesktopPath("Business.ARC"));
            if (handheld) {
                EditHandheld([&](PdbFile& f) {
                    PdbRecord* r = Find(f, "Call the bank");
                    r->data.push_back('!');
                    r->attributes |= kDirty;
                    if (c.handheldArchives) r->attributes |= kDeleted | kArchive;
                });
            }
            if (desktop) {
                const uint16_t status = kDesktopModified | (c.handheldArchives ? 0 : kDesktopArchived);
                EditDesktop([this](DesktopFileContents& d) { DesktopRecord(d, "Call the bank").SetData(14, "Call the bank?"); },
                            {{"Call the bank?", status}});
            }
        };
        // The archive a stopped run saved.
        edit(c.handheldArchives, !c.handheldArchives);
        ASSERT_EQ(Run(c.syncType), 0);
        const std::string archived = c.handheldArchives ? "1 Call the bank!" : "1 Call the bank?";
        ASSERT_EQ(DesktopTexts("Business.ARC"), Texts{archived});
        const std::string archive = test::ReadFile(DesktopPath("Business.ARC"));
        edit(true, true);
        test::WriteFile(DesktopPath("Business.ARC"), archive);
        ASSERT_EQ(Run(c.syncType), 0);
        EXPECT_EQ(HandheldTexts(), c.live);
        EXPECT_EQ(DesktopTexts(), c.live);
        EXPECT_EQ(DesktopTexts("Business.ARC"), Texts{archived});
    }
}

// The desktop deleted Personal and asked to archive its edit of "Door code
// 4711" there, which the handheld edited too: the desktop's version, kept
// live beside the handheld's, goes to Unfiled with the category's other
// records instead of an index neither side names.
TEST_F(MirrorTest, AConflictCopyOfARecordInADeletedCategoryIsFiledInUnfiled) {
    StartMirrored();
    EditHandheld([](PdbFile& f) {
        PdbRecord* r = Find(f, "Door code 4711");
        r->data.push_back('!');
        r->attributes |= kDirty;
    });
    EditDesktop(
        [this](DesktopFileContents& d) {
            std::fill_n(d.appInfo->Data() + 2 + 16 * 2, 16, uint8_t{0});  // Personal
            DesktopRecord(d, "Door code 4711").SetData(14, "Door code 4712");
        },
        {{"Door code 4712", kDesktopModified | kDesktopArchived}});
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts live = {"0 Door code 4711!", "0 Door code 4712", "0 Shopping list", "1 Call the bank"};
    EXPECT_EQ(HandheldTexts(), live);
    EXPECT_EQ(DesktopTexts(), live);
}

// A desktop save that fails after the handheld was finished leaves the
// handheld's change for the next run: a later desktop edit of the same
// record meets it as a conflict instead of overwriting it.
TEST_F(MirrorTest, HandheldChangeSurvivesAFailedDesktopSave) {
    StartMirrored();
    EditBankOnHandheld();
    // The first rename is the run's mark, the second the desktop file's.
    faults.FailCall(FileOperation::kRename, 2);
    ASSERT_EQ(Run(kFastSync), kStoreWriteFailed);
    faults.ClearFaults();
    EXPECT_FALSE(HandheldDirty()) << "the handheld was finished before the desktop save";
    EditDesktop([this](DesktopFileContents& c) { DesktopRecord(c, "Call the bank").SetData(5, "Call?"); },
                {{"Call?", kDesktopModified}});
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts both = {"0 Shopping list", "1 Call the bank!", "1 Call?", "2 Door code 4711"};
    EXPECT_EQ(DesktopTexts(), both);
    EXPECT_EQ(HandheldTexts(), both);
}

// A run that saved both sides but not the backup leaves a backup one run
// behind: the slow run after it trusts the handheld's flags instead, and a
// desktop edit of what that run brought over is an edit, not a conflict.
TEST_F(MirrorTest, SlowRunAfterAFailedBackupKeepsNoConflictCopy) {
    StartMirrored();
    EditBankOnHandheld();
    faults.FailCall(FileOperation::kCopy, 1);
    ASSERT_EQ(Run(kFastSync), kStoreBackupFailed);
    faults.ClearFaults();
    EditDesktop([this](DesktopFileContents& c) { DesktopRecord(c, "Call the bank!").SetData(5, "Call?"); },
                {{"Call?", kDesktopModified}});
    ASSERT_EQ(Run(kSlowSync), 0);
    const Texts both = {"0 Shopping list", "1 Call?", "2 Door code 4711"};
    EXPECT_EQ(DesktopTexts(), both);
    EXPECT_EQ(HandheldTexts(), both);
    ASSERT_EQ(Run(kSlowSync), 0) << "the backup is whole again";
    EXPECT_EQ(HandheldTexts(), both);
}

// Many databases have no application-information block, and a desktop
// file made from nothing has none: both synchronise, without categories,
// in every kind of run, and a copy keeps the block missing.
TEST_F(MirrorTest, DatabasesWithoutAnApplicationBlockSynchronise) {
    WriteHandheld({Memo(1, kDirty, "Shopping list"), Memo(2, kDirty, "Call the bank")}, {});
    ASSERT_EQ(Run(kFastSync), 0) << "the first run copies the handheld";
    EditBankOnHandheld();
    const Texts changed = {"0 Call the bank!", "0 Shopping list"};
    for (const int32_t type : {kFastSync, kSlowSync, kCopyToDesktop, kCopyToHandheld}) {
        SCOPED_TRACE("type " + std::to_string(type));
        ASSERT_EQ(Run(type), 0);
        EXPECT_EQ(HandheldTexts(), changed);
        EXPECT_EQ(DesktopTexts(), changed);
        EXPECT_TRUE(Handheld().appInfo.empty());
    }
    // Without categories, one archive named after the desktop file.
    EditHandheld([](PdbFile& f) { Find(f, "Shopping list")->attributes |= kDeleted | kArchive | kDirty; });
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), Texts{"0 Call the bank!"});
    EXPECT_EQ(DesktopTexts("Memo.ARC"), Texts{"0 Shopping list"});
}

// A 0-byte desktop file is an empty database: copied to the handheld it
// leaves an empty handheld database, and says nothing went wrong.
TEST_F(MirrorTest, CopyToTheHandheldFromAnEmptyDesktopFile) {
    StartMirrored();
    test::WriteFile(DesktopPath(), "");
    ASSERT_EQ(Run(kCopyToHandheld), 0);
    EXPECT_EQ(HandheldTexts(), Texts{});
    EXPECT_EQ(EndActivity(), kActivityRunSucceeded);
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(DesktopTexts(), Texts{});
}

// In a copy to the handheld the re-created database hands out ids from the
// start again: a new desktop record may get the id of a record that the
// same run deletes from the desktop file later in the pass. The delete still
// removes the deleted record, not the new one.
TEST_F(MirrorTest, CopyToTheHandheldDeletesTheRecordItMeans) {
    StartMirrored();
    EditDesktop(
        [&](DesktopFileContents& contents) {
            SyncRecord scratch(env.platform);
            scratch.SetData(7, "Scratch");
            contents.records.insert(contents.records.begin(), scratch);
        },
        {{"Scratch", kDesktopAdded}, {"Shopping list", kDesktopDeleted}});
    ASSERT_EQ(Run(kCopyToHandheld), 0);
    const Texts expected = {"0 Scratch", "1 Call the bank", "2 Door code 4711"};
    EXPECT_EQ(HandheldTexts(), expected);
    EXPECT_EQ(DesktopTexts(), expected);
    EXPECT_EQ(DesktopTexts("Memo.BAK"), expected);
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), expected);
}

// A run recovering from one that was cut off deletes on the desktop only
// the records the cut-off run removed from the handheld. A handheld that
// lost its database meanwhile (a copy to it that failed after the
// database was made anew) gets every desktop record back.
TEST_F(MirrorTest, RecoveryAddsBackWhatTheHandheldLost) {
    StartMirrored();
    WriteHandheld({});
    test::WriteFile(DesktopPath("Memo.RUN"), "A synchronisation of this desktop file did not finish.\r\n");
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), kStartTexts);
    EXPECT_EQ(DesktopTexts(), kStartTexts);
    EXPECT_FALSE(std::filesystem::exists(DesktopPath("Memo.RUN")));
}

// The records it removed from the handheld are named in the mark before
// the handheld is finished: cut off before its desktop save, the run leaves
// the next one able to tell them from records the handheld lost.
TEST_F(MirrorTest, HandheldDeletionSurvivesAFailedDesktopSave) {
    StartMirrored();
    EditHandheld([](PdbFile& f) { Find(f, "Call the bank")->attributes |= kDeleted | kDirty; });
    // The renames: the mark, the mark with the removals, the desktop file.
    faults.FailCall(FileOperation::kRename, 3);
    ASSERT_EQ(Run(kFastSync), kStoreWriteFailed);
    faults.ClearFaults();
    EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "2 Door code 4711"}));
    ASSERT_EQ(Run(kFastSync), 0);
    EXPECT_EQ(HandheldTexts(), (Texts{"0 Shopping list", "2 Door code 4711"}));
    EXPECT_EQ(DesktopTexts(), (Texts{"0 Shopping list", "2 Door code 4711"}));
}

// A copy to the handheld names every desktop version in its mark before
// it writes any, by a fingerprint of its bytes, category and private flag
// (64-bit FNV-1a) that runs of every version of the system give it alike:
// a run recovers from a mark an older one left.
TEST_F(MirrorTest, ACopyToTheHandheldNamesEachVersionByItsFingerprint) {
    WriteHandheld({Memo(1, kDirty | 0, "Shopping list"), Memo(2, kDirty | kSecret | 1, "Call the bank"),
                   Memo(3, kDirty | 2, "Door code 4711")});
    ASSERT_EQ(Run(kFastSync), 0);
    // Cut off at its last record.
    env.handheld->InjectFailure(handheld::SimOp::WriteRecord, 3, 0x2005, false);
    ASSERT_NE(Run(kCopyToHandheld), 0);
    env.handheld->ClearFailures();
    const std::string mark = test::ReadFile(DesktopPath("Memo.RUN"));
    EXPECT_NE(mark.find("written to the handheld: 12660587501059927696\r\n"), std::string::npos) << mark;
    EXPECT_NE(mark.find("written to the handheld: 14862137271300678917\r\n"), std::string::npos) << mark;
    EXPECT_NE(mark.find("written to the handheld: 10093514169677088632\r\n"), std::string::npos) << mark;
    ASSERT_EQ(Run(kFastSync), 0);
    const Texts texts = {"0 Shopping list", "1 Call the bank private", "2 Door code 4711"};
    EXPECT_EQ(HandheldTexts(), texts);
    EXPECT_EQ(DesktopTexts(), texts);
}

}  // namespace
}  // namespace zov
