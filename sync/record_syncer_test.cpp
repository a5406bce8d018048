// The synchronizer's driver on its own: the dispatch of Perform before any
// store opens, the order in which ExecuteActions runs an action set and
// where it stops, the archive store a category gets, and TakeId. The
// stores here are array stores that note every call they receive; the
// driver over the real stores is exercised by the scenarios of
// sync/mirror_sync_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "resources/string_ids.h"
#include "sync/database_description.h"
#include "sync/record_syncer.h"
#include "sync/sync_results.h"
#include "sync/sync_rules.h"
#include "tests/array_record_store.h"
#include "tests/param_names.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using namespace ActionBit;

// The calls the stores and the probed operations receive, in order; the
// `failAt`-th (from 1) answers `failure`.
struct Journal {
    std::vector<std::string> calls;
    size_t failAt = 0;
    int32_t failure = 0;

    int32_t Call(const std::string& what) {
        calls.push_back(what);
        return calls.size() == failAt ? failure : 0;
    }
};

// A store that notes its record changes. An add gives the record `newId`
// when that is set, as the handheld does.
class JournalStore : public test::ArrayRecordStore {
public:
    JournalStore(Journal& journal, std::string side) : journal_(journal), side_(std::move(side)) {}

    int32_t DeleteRecord(SyncRecord&) override { return journal_.Call(side_ + ".DeleteRecord"); }
    int32_t AddRecord(SyncRecord& record) override {
        int32_t status = journal_.Call(side_ + ".AddRecord");
        if (status == 0 && newId != 0) record.SetId(newId);
        return status;
    }
    int32_t ReplaceRecordAt(int32_t index, SyncRecord&) override {
        return journal_.Call(side_ + ".ReplaceRecordAt " + std::to_string(index));
    }
    int32_t OpenForSync() override { return journal_.Call(side_ + ".OpenForSync"); }
    int32_t GetRecordCount(uint32_t* count) override {
        *count = records;
        return 0;
    }
    int32_t SetDatabaseInfo(const char* name, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                            uint32_t) override {
        return journal_.Call(side_ + ".SetDatabaseInfo " + name);
    }
    // The categories GetArchiveStore reads the archive names from.
    void SetCategories(CategoryTable* table) {
        delete categories;
        categories = table;
    }

    uint32_t newId = 0;
    uint32_t records = 0;

private:
    Journal& journal_;
    std::string side_;
};

// A synchronizer over journal stores, with the conflict resolutions and the
// archiving noted instead of run (their own tests are the scenarios').
class ProbeSyncer : public RecordSyncer {
public:
    ProbeSyncer(const Platform& platform, const SyncSettings& settings, Journal& journal, uint32_t options = 3)
        : RecordSyncer(platform, &settings, options), journal_(journal) {
        handheld = new JournalStore(journal, "hh");
        desktop = new JournalStore(journal, "pc");
        handheldStore = handheld;
        desktopStore = desktop;
        remoteInfo = new uint8_t[kDatabaseDescriptionSize];
        DatabaseDescription(remoteInfo).Build("MemoDB", 0x6D656D6F, 0x44415441);
    }

    int32_t ResolveBothArchived(SyncRecord&, SyncRecord&) override { return journal_.Call("ResolveBothArchived"); }
    int32_t ResolveModifiedVersusArchived(SyncRecord&, SyncRecord&) override {
        return journal_.Call("ResolveModifiedVersusArchived");
    }
    int32_t ResolveArchivedVersusModified(SyncRecord&, SyncRecord&) override {
        return journal_.Call("ResolveArchivedVersusModified");
    }
    int32_t ResolveBothModified(SyncRecord&, SyncRecord&) override { return journal_.Call("ResolveBothModified"); }
    int32_t DuplicateRecord(SyncRecord&, SyncRecord&) override { return journal_.Call("DuplicateRecord"); }
    int32_t ArchiveRecord(SyncRecord& record) override {
        if (!probeArchive) return RecordSyncer::ArchiveRecord(record);
        return journal_.Call("ArchiveRecord " + std::to_string(record.GetId()));
    }
    // Archive stores are journal stores too, named after their file.
    RecordStore* CreateArchiveStore(const char* archiveName) override {
        return new JournalStore(journal_, std::string("archive ") + archiveName);
    }

    RecordStore* Archive(int index) const { return archiveStores[index]; }

    JournalStore* handheld;
    JournalStore* desktop;
    bool probeArchive = true;

private:
    Journal& journal_;
};

// What each action of a full action set leaves in the journal, in the
// order ExecuteActions must run them. hh is record 1, pc record 2 at
// desktop index 7; the handheld gives added records id 90.
struct ActionCalls {
    uint32_t bit;
    std::vector<std::string> calls;
};
const std::vector<ActionCalls>& EveryAction() {
    static const std::vector<ActionCalls> actions = {
        {DeleteOnDesktop, {"pc.DeleteRecord"}},
        {ArchiveOnDesktop, {"ArchiveRecord 2", "pc.DeleteRecord"}},
        {DeleteOnHandheld, {"hh.DeleteRecord"}},
        {ArchiveOnHandheld, {"ArchiveRecord 1", "hh.DeleteRecord"}},
        {AddToHandheld, {"hh.AddRecord", "pc.ReplaceRecordAt 7"}},
        {AddToDesktop, {"pc.AddRecord"}},
        {ReplaceOnDesktop, {"pc.ReplaceRecordAt 7"}},
        {ReplaceOnHandheld, {"hh.ReplaceRecordAt 3"}},
        {ResolveBothModified, {"ResolveBothModified"}},
        {ResolveArchivedVersusModified, {"ResolveArchivedVersusModified"}},
        {ResolveModifiedVersusArchived, {"ResolveModifiedVersusArchived"}},
        {ResolveBothArchived, {"ResolveBothArchived"}},
        {DuplicateRecord, {"DuplicateRecord"}},
        {RemoveFromHandheld, {"hh.DeleteRecord"}},
    };
    return actions;
}

class ExecuteActionsTest : public ::testing::Test {
protected:
    ExecuteActionsTest() : settings(env.Settings(kFastSync)), syncer(env.platform, settings, journal) {
        syncer.handheld->newId = 90;
        hh.SetId(1);
        hh.SetIndex(3);
        hh.SetStatus(StatusUnchanged);
        pc.SetId(2);
        pc.SetIndex(7);
        pc.SetStatus(StatusModified);
    }

    // Every action with an action of its own, and the log's.
    static uint32_t AllActions() {
        uint32_t all = LogModifyDelete | NothingEntry;
        for (const ActionCalls& action : EveryAction()) all |= action.bit;
        return all;
    }
    static std::vector<std::string> AllCalls() {
        std::vector<std::string> calls;
        for (const ActionCalls& action : EveryAction())
            calls.insert(calls.end(), action.calls.begin(), action.calls.end());
        return calls;
    }
    size_t ModifyDeleteEntries() const {
        size_t count = 0;
        for (const auto& entry : env.log.Entries())
            if (entry.activity == kActivityModifyDelete) ++count;
        return count;
    }

    test::HandheldTest env;
    SyncSettings settings;
    Journal journal;
    ProbeSyncer syncer;
    SyncRecord hh{env.platform};
    SyncRecord pc{env.platform};
};

TEST_F(ExecuteActionsTest, RunsEveryActionInBitOrder) {
    EXPECT_EQ(syncer.ExecuteActions(AllActions(), hh, pc), 0);
    EXPECT_EQ(journal.calls, AllCalls());
    EXPECT_EQ(ModifyDeleteEntries(), 1u) << "LogModifyDelete, the highest action bit, ran last";
}

TEST_F(ExecuteActionsTest, EmptySetsDoNothing) {
    EXPECT_EQ(syncer.ExecuteActions(Nothing, hh, pc), 0);
    EXPECT_EQ(syncer.ExecuteActions(NothingEntry | 0x4000u, hh, pc), 0);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(env.log.Entries().empty());
}

// The count-down loop over the full set: the n-th call fails, and nothing
// after it runs.
TEST_F(ExecuteActionsTest, StopsAtTheFirstFailure) {
    const std::vector<std::string> all = AllCalls();
    for (size_t n = 1; n <= all.size(); ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n) + ": " + all[n - 1]);
        Journal failing;
        failing.failAt = n;
        // A communication error, which RemoveFromHandheld does not ignore.
        failing.failure = 0x2005;
        test::HandheldTest run;
        SyncSettings runSettings = run.Settings(kFastSync);
        ProbeSyncer probe(run.platform, runSettings, failing);
        probe.handheld->newId = 90;
        SyncRecord runHh(hh);
        SyncRecord runPc(pc);
        EXPECT_EQ(probe.ExecuteActions(AllActions(), runHh, runPc), 0x2005);
        EXPECT_EQ(failing.calls, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(n)));
        for (const auto& entry : run.log.Entries()) EXPECT_NE(entry.activity, kActivityModifyDelete);
    }
}

TEST_F(ExecuteActionsTest, DeleteOnHandheldLeavesDeletedAndArchivedRecordsToThePurge) {
    for (uint32_t status : {uint32_t{StatusDeleted}, uint32_t{StatusArchived}, 0x07u}) {
        hh.SetStatus(status);
        journal.calls.clear();
        EXPECT_EQ(syncer.ExecuteActions(DeleteOnHandheld | ArchiveOnHandheld, hh, pc), 0);
        EXPECT_EQ(journal.calls, std::vector<std::string>{"ArchiveRecord 1"}) << "status " << status;
    }
}

TEST_F(ExecuteActionsTest, AddToHandheldKeepsTheDesktopCopyWhenTheIdStays) {
    syncer.handheld->newId = 0;
    EXPECT_EQ(syncer.ExecuteActions(AddToHandheld, hh, pc), 0);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"hh.AddRecord"});
    EXPECT_EQ(pc.GetStatus(), 0u) << "added clean";
}

TEST_F(ExecuteActionsTest, FailedAddsAreLogged) {
    journal.failAt = 1;
    journal.failure = 5;
    EXPECT_EQ(syncer.ExecuteActions(AddToHandheld | AddToDesktop, hh, pc), 5);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"hh.AddRecord"});
    journal.calls.clear();
    EXPECT_EQ(syncer.ExecuteActions(AddToDesktop, hh, pc), 5);
    std::vector<std::string> texts;
    for (const auto& entry : env.log.Entries()) {
        if (entry.activity != kActivityPlain) texts.push_back(std::to_string(entry.activity) + " " + entry.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"9  -- HH failed to add record: Record ID 2, Error  5",
                                               "13  -- PC failed to add record: Record ID 1, Error  5"}));
}

// A desktop deletion of a record the handheld no longer has must not stop
// the synchronization; only a broken link does.
struct RemovalCase {
    const char* name;
    int32_t failure;
    int32_t result;
};

class RemoveFromHandheldFailure : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemoveFromHandheldFailure, CountsEveryFailureButNotFound) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(kFastSync);
    Journal journal;
    journal.failAt = 2;
    journal.failure = GetParam().failure;
    ProbeSyncer syncer(env.platform, settings, journal);
    SyncRecord hh(env.platform);
    SyncRecord pc(env.platform);
    pc.SetId(4);
    EXPECT_EQ(syncer.ExecuteActions(DeleteOnDesktop | RemoveFromHandheld, hh, pc), GetParam().result);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"pc.DeleteRecord", "hh.DeleteRecord"}));
}

INSTANTIATE_TEST_SUITE_P(Results, RemoveFromHandheldFailure,
                         // Only "not found" is an answer about the record: any
                         // other failure would leave it on the handheld while
                         // the desktop forgets it.
                         ::testing::Values(RemovalCase{"NotFound", kSyncErrNotFound, 0},
                                           RemovalCase{"MinusOne", -1, -1},
                                           RemovalCase{"BadHandle", 0x4101, 0x4101},
                                           RemovalCase{"LinkLost", 0x2005, 0x2005},
                                           RemovalCase{"NotFoundOverLink", 0x6003, 0x6003}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// The archive store of a record's category.

class ArchiveStoreChoice : public ::testing::Test {
protected:
    ArchiveStoreChoice() : settings(Settings()), syncer(env.platform, settings, journal) {
        syncer.probeArchive = false;
        // Categories 0 "Unfiled" and 2 "Per/sonal"; index 1 holds none.
        uint8_t block[kCategoryBlockSize] = {};
        std::strcpy(reinterpret_cast<char*>(block + 2), "Unfiled");
        std::strcpy(reinterpret_cast<char*>(block + 2 + 2 * 16), "Per/sonal");
        block[258] = 0;
        block[260] = 7;
        syncer.handheld->SetCategories(new CategoryTable(env.platform, block, sizeof block));
    }
    SyncSettings Settings() {
        SyncSettings s = env.Settings(kFastSync);
        std::strcpy(s.localName, "Memo.DAT");
        return s;
    }
    int32_t Archive(int32_t category, uint32_t id) {
        SyncRecord record(env.platform);
        record.SetId(id);
        record.SetCategory(category);
        record.SetIndex(12);
        record.SetStatus(StatusDeleted | StatusArchived);
        int32_t status = syncer.ArchiveRecord(record);
        EXPECT_EQ(record.GetIndex(), 12u) << "the record keeps its index";
        EXPECT_EQ(record.GetStatus(), uint32_t{StatusDeleted | StatusArchived}) << "and its status";
        return status;
    }

    test::HandheldTest env;
    SyncSettings settings;
    Journal journal;
    ProbeSyncer syncer;
};

TEST_F(ArchiveStoreChoice, OnePerCategoryNamedAfterIt) {
    EXPECT_EQ(Archive(2, 5), 0);
    EXPECT_EQ(Archive(2, 6), 0);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"archive Per_sonal.OpenForSync",
                                                       "archive Per_sonal.SetDatabaseInfo MemoDB",
                                                       "archive Per_sonal.AddRecord", "archive Per_sonal.AddRecord"}))
        << "made, opened and described once";
    EXPECT_NE(syncer.Archive(2), nullptr);
}

TEST_F(ArchiveStoreChoice, UnnamedCategoryArchivesAsCategoryZero) {
    EXPECT_EQ(Archive(1, 5), 0);
    EXPECT_EQ(Archive(0, 6), 0);
    EXPECT_EQ(journal.calls.front(), "archive Unfiled.OpenForSync");
    EXPECT_EQ(journal.calls.back(), "archive Unfiled.AddRecord");
    EXPECT_EQ(journal.calls.size(), 4u) << "one store for both";
    EXPECT_NE(syncer.Archive(0), nullptr);
    EXPECT_EQ(syncer.Archive(1), nullptr);
}

TEST_F(ArchiveStoreChoice, CategoryAbove15HasNone) {
    EXPECT_EQ(Archive(16, 5), kStoreBadCategory);
    EXPECT_EQ(Archive(-1, 5), kStoreBadCategory);
    EXPECT_TRUE(journal.calls.empty());
}

// A database without categories keeps one archive, as with option bit 0
// clear, instead of failing the run.
TEST_F(ArchiveStoreChoice, WithoutHandheldCategoriesOneForTheDatabase) {
    syncer.handheld->SetCategories(nullptr);
    EXPECT_EQ(Archive(2, 5), 0);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"archive Memo.DAT.OpenForSync",
                                                       "archive Memo.DAT.SetDatabaseInfo MemoDB",
                                                       "archive Memo.DAT.AddRecord"}));
}

TEST_F(ArchiveStoreChoice, OneForTheDatabaseWithOptionBit0Clear) {
    Journal single;
    ProbeSyncer plain(env.platform, settings, single, 2);
    plain.probeArchive = false;
    SyncRecord record(env.platform);
    record.SetCategory(9);
    EXPECT_EQ(plain.ArchiveRecord(record), 0);
    record.SetCategory(16);
    EXPECT_EQ(plain.ArchiveRecord(record), 0) << "any category";
    EXPECT_EQ(single.calls, (std::vector<std::string>{"archive Memo.DAT.OpenForSync",
                                                      "archive Memo.DAT.SetDatabaseInfo MemoDB",
                                                      "archive Memo.DAT.AddRecord", "archive Memo.DAT.AddRecord"}));
}

TEST_F(ArchiveStoreChoice, AnArchiveThatDoesNotOpenIsNotKept) {
    journal.failAt = 1;
    journal.failure = kStoreBadHeader;
    EXPECT_EQ(Archive(2, 5), kStoreBadHeader);
    EXPECT_EQ(syncer.Archive(2), nullptr) << "nothing left to save over the unreadable file";
    EXPECT_EQ(Archive(2, 6), 0) << "the next record tries again";
}

TEST_F(ArchiveStoreChoice, NoCategoryZeroToFallBackOn) {
    uint8_t block[kCategoryBlockSize] = {};
    std::strcpy(reinterpret_cast<char*>(block + 2 + 2 * 16), "Personal");
    syncer.handheld->SetCategories(new CategoryTable(env.platform, block, sizeof block));
    EXPECT_EQ(Archive(1, 5), kResultNoMemory);
    EXPECT_TRUE(journal.calls.empty());
}

// A new archive gets the database description; one that holds records
// already keeps its own.
TEST_F(ArchiveStoreChoice, ArchiveWithRecordsKeepsItsDescription) {
    class FullArchiveSyncer : public ProbeSyncer {
    public:
        using ProbeSyncer::ProbeSyncer;
        RecordStore* CreateArchiveStore(const char* name) override {
            JournalStore* store = static_cast<JournalStore*>(ProbeSyncer::CreateArchiveStore(name));
            store->records = 3;
            return store;
        }
    };
    Journal single;
    FullArchiveSyncer plain(env.platform, settings, single, 2);
    plain.probeArchive = false;
    SyncRecord record(env.platform);
    EXPECT_EQ(plain.ArchiveRecord(record), 0);
    EXPECT_EQ(single.calls, (std::vector<std::string>{"archive Memo.DAT.OpenForSync", "archive Memo.DAT.AddRecord"}));
}

TEST(TakeId, BlanksTheFirstEqualIdOnly) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(kFastSync);
    Journal journal;
    ProbeSyncer syncer(env.platform, settings, journal);
    uint32_t ids[] = {4, 9, 9, 2};
    EXPECT_EQ(syncer.TakeId(ids, 4, 9), 1);
    EXPECT_EQ(ids[1], 0xFFFFFFFFu);
    EXPECT_EQ(ids[2], 9u) << "the second stays";
    EXPECT_EQ(syncer.TakeId(ids, 4, 9), 1);
    EXPECT_EQ(syncer.TakeId(ids, 4, 9), 0);
    EXPECT_EQ(syncer.TakeId(ids, 3, 2), 0) << "only the first count entries";
    EXPECT_EQ(syncer.TakeId(ids, 0, 4), 0);
    EXPECT_EQ(ids[0], 4u);
}

// Perform before any store opens.

TEST(Perform, DoNothingTouchesNothing) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(kDoNothing);
    settings.remoteCount = 1;
    RecordSyncer syncer(env.platform, &settings, 3);
    EXPECT_EQ(syncer.Perform(), 0);
    EXPECT_TRUE(env.handheld->CalledOperations().empty());
    EXPECT_TRUE(env.log.Entries().empty());
}

TEST(Perform, TypeAbove7IsRefusedBeforeTheLink) {
    for (int32_t type : {8, 100, INT32_MAX}) {
        test::HandheldTest env;
        SyncSettings settings = env.Settings(type);
        settings.remoteCount = 1;
        RecordSyncer syncer(env.platform, &settings, 3);
        EXPECT_EQ(syncer.Perform(), kSyncTypeOutOfRange);
        EXPECT_TRUE(env.handheld->CalledOperations().empty());
        EXPECT_TRUE(env.log.Entries().empty());
    }
}

std::vector<std::pair<std::string, int32_t>> LogOf(const test::HandheldTest& env) {
    std::vector<std::pair<std::string, int32_t>> entries;
    for (const auto& entry : env.log.Entries()) entries.emplace_back(entry.text, entry.activity);
    return entries;
}

TEST(Perform, NegativeTypeFailsAfterSelectingTheDatabase) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(-1);
    const char* names[] = {"MemoDB"};
    settings.remoteNames[0] = names[0];
    settings.remoteCount = 1;
    RecordSyncer syncer(env.platform, &settings, 3);
    EXPECT_EQ(syncer.Perform(), kStoreBadSyncType);
    EXPECT_EQ(LogOf(env), (std::vector<std::pair<std::string, int32_t>>{
                              {"", kActivityRunMarker}, {"", kActivityRunSucceeded}, {"", kActivityRunMarker},
                              {"ZOVDiet", kActivityRunFailed}}));
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::OpenDatabase), 0u) << "no database opened";
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseLink), 1u) << "link closed";
}

TEST(Perform, NoDatabaseOpensAndClosesTheLink) {
    for (int16_t count : {int16_t{0}, int16_t{-3}}) {
        test::HandheldTest env;
        SyncSettings settings = env.Settings(kFastSync);
        settings.remoteCount = count;
        RecordSyncer syncer(env.platform, &settings, 3);
        EXPECT_EQ(syncer.Perform(), 0);
        EXPECT_EQ(LogOf(env), (std::vector<std::pair<std::string, int32_t>>{
                                  {"", kActivityRunMarker}, {"", kActivityRunSucceeded}, {"", kActivityRunMarker},
                                  {"ZOVDiet", kActivityRunSucceeded}}));
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadSystemInfo), 1u);
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::OpenLink), 1u);
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::CloseLink), 1u);
    }
}

TEST(Perform, SystemInformationOrLinkFailureEndsTheRunUnlogged) {
    for (handheld::SimOp op : {handheld::SimOp::ReadSystemInfo, handheld::SimOp::OpenLink}) {
        SCOPED_TRACE(handheld::OperationName(op));
        test::HandheldTest env;
        env.handheld->InjectFailure(op, 1, 0x2001, false);
        SyncSettings settings = env.Settings(kFastSync);
        settings.remoteCount = 1;
        RecordSyncer syncer(env.platform, &settings, 3);
        EXPECT_EQ(syncer.Perform(), 0x2001);
        EXPECT_TRUE(env.log.Entries().empty());
        EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::OpenDatabase), 0u);
    }
}

// A count beyond the 32 names the settings can hold selects nothing more,
// which ends the run as a success.
TEST(Perform, NoDatabaseBeyondTheNamesOfTheSettings) {
    test::HandheldTest env;
    SyncSettings settings = env.Settings(kDoNothing);
    RecordSyncer syncer(env.platform, &settings, 3);
    EXPECT_EQ(syncer.SelectDatabase(31), 0);
    EXPECT_EQ(syncer.SelectDatabase(32), kStoreMissingArgument);
}

}  // namespace
}  // namespace zov
