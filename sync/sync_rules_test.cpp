// The record reconciliation rules: every entry of the six decision tables
// (key in, action set out), the key builders, and the keys records read
// from the handheld can produce.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sync/sync_rules.h"

namespace zov {
namespace {

// Records decode through the build's default platform; no handheld is needed.
const Platform kPlatform = DefaultPlatform();

using namespace ActionBit;

// Short names for the grids below, which are laid out as the rules are
// usually read: one row per handheld status, one column per desktop status.
constexpr uint32_t N = Nothing;
constexpr uint32_t DD = DeleteOnDesktop;
constexpr uint32_t AD = ArchiveOnDesktop;
constexpr uint32_t DH = DeleteOnHandheld;
constexpr uint32_t AH = ArchiveOnHandheld;
constexpr uint32_t ToH = AddToHandheld;
constexpr uint32_t ToD = AddToDesktop;
constexpr uint32_t RD = ReplaceOnDesktop;
constexpr uint32_t RH = ReplaceOnHandheld;
constexpr uint32_t BothMod = ResolveBothModified;
constexpr uint32_t ArcMod = ResolveArchivedVersusModified;
constexpr uint32_t ModArc = ResolveModifiedVersusArchived;
constexpr uint32_t BothArc = ResolveBothArchived;
constexpr uint32_t Dup = DuplicateRecord;
constexpr uint32_t Rem = RemoveFromHandheld;
constexpr uint32_t LMD = LogModifyDelete;
constexpr uint32_t Marked = NothingEntry;
constexpr uint32_t NoEntry = 0xFFFFFFFF;  // the table has no such key

constexpr uint32_t kFastColumns[8] = {0x40, 0x20, 0x04, 0x01, 0x05, 0x02, 0x06, 0x08};
struct FastRow {
    uint32_t handheld;
    uint32_t actions[8];
};
const FastRow kTableA[] = {
    {0x20, {N, N, RH, DD | DH, DD | DH, AD | DH, AD | DH, RH}},
    {0x04, {ToD, RD, BothMod, RD | LMD, RD | LMD, RD | LMD, ModArc, N}},
    {0x01, {DH, DD | DH, RH | LMD, DD | DH, DD | DH, AD | DH, AD | DH, N}},
    {0x05, {DH, DD | DH, RH | LMD, DD | DH, DD | DH, AD | DH, AD | DH, N}},
    {0x02, {AH, DD | AH, RH | LMD, DD | AH, DD | AH, DD | AH, AD | DH, N}},
    {0x06, {AH, DD | AH, ArcMod, DD | AH, DD | AH, DD | AH, BothArc, N}},
    {0x03, {AH, DD | AH, ArcMod, DD | AH, DD | AH, DD | AH, BothArc, N}},
    {0x07, {AH, DD | AH, ArcMod, DD | AH, DD | AH, DD | AH, BothArc, N}},
    {0x08, {ToD, RD, BothMod, RD | LMD, RD | LMD, RD | LMD, RD | LMD, N}},
    {0x40, {N, N, ToH, DD, DD, AD, AD, ToH}},
};

// Table C without a desktop record: one entry per handheld status.
constexpr uint32_t kSlowAbsentHandheld[10] = {0x20, 0x04, 0x01, 0x05, 0x02,
                                              0x06, 0x03, 0x07, 0x08, 0x40};
constexpr uint32_t kSlowAbsentActions[10] = {ToD, ToD, DH, DH, AH, AH, AH, AH, ToD, N};

constexpr uint32_t kSlowColumns[7] = {0x20, 0x04, 0x01, 0x05, 0x02, 0x06, 0x08};
struct SlowRow {
    uint32_t handheld;
    uint32_t comparison;  // 0: the key has no comparison bit
    uint32_t actions[7];
};
const SlowRow kTableC[] = {
    {0x20, CompareEqual, {N, N, DD | DH, DD | DH, AD | DH, AD | DH, N}},
    {0x20, CompareDiffer, {Dup, RH, DD | DH, DD | DH, AD | DH, AD | DH, Dup}},
    {0x04, CompareEqual, {N, N, DD | DH, DD | DH, AD | DH, AD | DH, N}},
    {0x04, CompareDiffer, {RD, Dup, RD, RD, RD | LMD, Dup, N}},
    {0x01, 0, {DD | DH, RH | LMD, DD | DH, DD | DH, AD | DH, AD | DH, N}},
    {0x05, 0, {DD | DH, RH | LMD, DD | DH, DD | DH, AD | DH, AD | DH, N}},
    {0x02, CompareEqual, {DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, N}},
    {0x02, CompareDiffer, {DD | AH, RH, DD | AH, DD | AH, AD | AH, AD | AH, N}},
    {0x06, CompareEqual, {DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, N}},
    {0x06, CompareDiffer, {DD | AH, Dup | LMD, DD | AH, DD | AH, AD | AH, AD | AH, N}},
    {0x03, CompareEqual, {DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, N}},
    {0x03, CompareDiffer, {DD | AH, RH, DD | AH, DD | AH, AD | AH, AD | AH, N}},
    {0x07, CompareEqual, {DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, DD | AH, N}},
    {0x07, CompareDiffer, {DD | AH, Dup | LMD, DD | AH, DD | AH, AD | AH, AD | AH, N}},
    {0x08, CompareEqual, {N, N, N, N, N, N, N}},
    {0x08, CompareDiffer, {N, N, N, N, N, N, N}},
    {0x40, 0, {ToH, ToH, DD, DD, AD, AD, ToH}},
};

// Tables B, D and E, keyed by the desktop status alone.
struct DesktopRow {
    uint32_t desktop;
    uint32_t fast;  // B
    uint32_t slow;  // D
    uint32_t copy;  // E
};
const DesktopRow kTablesBDE[] = {
    {0x40, Marked, Marked, NoEntry},
    {0x20, Marked, RH, ToH},
    {0x01, DD | Rem, DD, DD},
    {0x02, AD | Rem, AD, AD},
    {0x04, RH, RH, ToH},
    {0x06, AD | Rem, AD, AD},
    {0x05, DD | Rem, DD, DD},
    {0x08, ToH, ToH, ToH},
    {0x0C, ToH, ToH, ToH},
    {0x0A, AD | Rem, AD, AD},
    {0x0E, AD | Rem, AD, AD},
    {0x09, DD | Rem, DD, DD},
    {0x0D, DD | Rem, DD, DD},
    {0x03, AD | Rem, AD, AD},
    {0x07, AD | Rem, AD, AD},
};

struct CopyRow {
    uint32_t handheld;
    uint32_t actions;
};
const CopyRow kTableF[] = {
    {0x20, ToD}, {0x01, N}, {0x02, AH}, {0x04, ToD},
    {0x06, AH},  {0x05, N}, {0x03, AH}, {0x07, AH},
};

struct DecisionCase {
    const DecisionTable* table;
    uint32_t key;
    uint32_t actions;  // NoEntry: the key has no entry
    std::string name;
};

std::string Hex2(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string ComparisonName(uint32_t comparison) {
    if (comparison == CompareEqual) return "equal_";
    if (comparison == CompareDiffer) return "differ_";
    return "";
}

std::vector<DecisionCase> AllDecisionCases() {
    std::vector<DecisionCase> cases;
    for (const FastRow& row : kTableA)
        for (int c = 0; c < 8; ++c)
            cases.push_back({&FastHandheldTable, row.handheld << 16 | kFastColumns[c], row.actions[c],
                             "A_hh" + Hex2(row.handheld) + "_pc" + Hex2(kFastColumns[c])});
    for (int c = 0; c < 10; ++c)
        cases.push_back({&SlowHandheldTable, kSlowAbsentHandheld[c] << 16 | DesktopAbsent,
                         kSlowAbsentActions[c], "C_hh" + Hex2(kSlowAbsentHandheld[c]) + "_pc40"});
    for (const SlowRow& row : kTableC)
        for (int c = 0; c < 7; ++c)
            cases.push_back({&SlowHandheldTable, row.handheld << 16 | kSlowColumns[c] | row.comparison,
                             row.actions[c],
                             "C_hh" + Hex2(row.handheld) + "_" + ComparisonName(row.comparison) + "pc" +
                                 Hex2(kSlowColumns[c])});
    for (const DesktopRow& row : kTablesBDE) {
        cases.push_back({&FastDesktopTable, row.desktop, row.fast, "B_pc" + Hex2(row.desktop)});
        cases.push_back({&SlowDesktopTable, row.desktop, row.slow, "D_pc" + Hex2(row.desktop)});
        cases.push_back({&CopyToHandheldTable, row.desktop, row.copy, "E_pc" + Hex2(row.desktop)});
    }
    for (const CopyRow& row : kTableF)
        cases.push_back({&CopyToDesktopTable, row.handheld << 16, row.actions, "F_hh" + Hex2(row.handheld)});
    return cases;
}

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class DecisionTableEntry : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTableEntry, GivesItsActionSet) {
    const DecisionCase& c = GetParam();
    const DecisionEntry* entry = FindDecision(*c.table, c.key);
    if (c.actions == NoEntry) {
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(LookUpActions(*c.table, c.key), Nothing);
        return;
    }
    ASSERT_NE(entry, nullptr) << "no entry for key 0x" << std::hex << c.key;
    const uint32_t actions = LookUpActions(*c.table, c.key);
    EXPECT_EQ(actions, c.actions) << ActionNames(actions) << ", expected " << ActionNames(c.actions);
}

INSTANTIATE_TEST_SUITE_P(Tables, DecisionTableEntry, ::testing::ValuesIn(AllDecisionCases()),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

// The tables hold the keys above and nothing else, each key once, so that
// the search order cannot matter.
TEST(DecisionTables, HoldEachListedKeyOnceAndNoOther) {
    const DecisionTable* tables[] = {&FastHandheldTable, &FastDesktopTable,    &SlowHandheldTable,
                                     &SlowDesktopTable,  &CopyToHandheldTable, &CopyToDesktopTable};
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    const std::vector<DecisionCase> cases = AllDecisionCases();
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(names[t]);
        std::set<uint32_t> listed;
        for (const DecisionCase& c : cases)
            if (c.table == tables[t] && c.actions != NoEntry) listed.insert(c.key);
        std::set<uint32_t> held;
        for (uint32_t i = 0; i < tables[t]->count; ++i) {
            EXPECT_TRUE(held.insert(tables[t]->entries[i].key).second)
                << "key 0x" << std::hex << tables[t]->entries[i].key << " twice";
        }
        EXPECT_EQ(held, listed);
    }
}

TEST(DecisionTables, KeysWithoutAnEntryGiveNothing) {
    // A modified record that still carries StatusUnchanged, a comparison bit
    // on a key that takes none, an unknown status.
    EXPECT_EQ(FindDecision(SlowHandheldTable, 0x240020u | CompareDiffer), nullptr);
    EXPECT_EQ(FindDecision(SlowHandheldTable, 0x010020u | CompareEqual), nullptr);
    EXPECT_EQ(LookUpActions(FastHandheldTable, 0x240020u), Nothing);
    EXPECT_EQ(LookUpActions(FastDesktopTable, 0x0Bu), Nothing);
    EXPECT_EQ(LookUpActions(CopyToDesktopTable, 0x20u), Nothing) << "F is keyed by the shifted status";
    EXPECT_EQ(LookUpActions(CopyToDesktopTable, 0x08u << 16), Nothing);
}

// Key builders.

constexpr uint32_t kAbsent = 0xFFFFFFFF;  // no desktop record

enum class Pass { FastHandheld, SlowHandheld, Desktop, CopyToDesktop };

struct KeyCase {
    const char* name;
    Pass pass;
    uint32_t handheldStatus;
    uint32_t desktopStatus;  // kAbsent: no desktop record
    int32_t differ;
    uint32_t key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyBuilder : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBuilder, BuildsTheKey) {
    const KeyCase& c = GetParam();
    SyncRecord hh(kPlatform);
    hh.SetStatus(c.handheldStatus);
    SyncRecord pcRecord(kPlatform);
    if (c.desktopStatus != kAbsent) pcRecord.SetStatus(c.desktopStatus);
    const SyncRecord* pc = c.desktopStatus == kAbsent ? nullptr : &pcRecord;
    uint32_t key = 0;
    switch (c.pass) {
        case Pass::FastHandheld: key = FastHandheldKey(hh, pc); break;
        case Pass::SlowHandheld: key = SlowHandheldKey(hh, pc, c.differ); break;
        case Pass::Desktop: key = DesktopKey(pcRecord); break;
        case Pass::CopyToDesktop: key = CopyToDesktopKey(hh); break;
    }
    EXPECT_EQ(key, c.key) << std::hex << "0x" << key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyBuilder,
    ::testing::Values(
        KeyCase{"FastAbsent", Pass::FastHandheld, 0x20, kAbsent, 0, 0x00200040},
        KeyCase{"FastEmptyStatusIsUnchanged", Pass::FastHandheld, 0x00, 0x04, 0, 0x00200004},
        KeyCase{"FastBothStatuses", Pass::FastHandheld, 0x03, 0x06, 0, 0x00030006},
        KeyCase{"FastIgnoresDiffer", Pass::FastHandheld, 0x04, 0x20, 1, 0x00040020},
        KeyCase{"SlowDiffer", Pass::SlowHandheld, 0x04, 0x20, 2, 0x10040020},
        KeyCase{"SlowEqual", Pass::SlowHandheld, 0x20, 0x20, 0, 0x20200020},
        KeyCase{"SlowAbsentHasNoComparison", Pass::SlowHandheld, 0x20, kAbsent, 1, 0x00200040},
        KeyCase{"SlowDeletedHasNoComparison", Pass::SlowHandheld, 0x01, 0x04, 1, 0x00010004},
        KeyCase{"SlowDeletedModifiedHasNoComparison", Pass::SlowHandheld, 0x05, 0x20, 0, 0x00050020},
        KeyCase{"SlowDeletedArchivedIsCompared", Pass::SlowHandheld, 0x03, 0x20, 0, 0x20030020},
        KeyCase{"SlowDeletedArchivedModifiedIsCompared", Pass::SlowHandheld, 0x07, 0x04, 1, 0x10070004},
        KeyCase{"SlowUnchangedMarkedModified", Pass::SlowHandheld, 0x24, 0x20, 1, 0x10040020},
        KeyCase{"SlowEmptyStatusMarkedModified", Pass::SlowHandheld, 0x04, 0x20, 1, 0x10040020},
        KeyCase{"DesktopStatus", Pass::Desktop, 0x20, 0x0C, 0, 0x0000000C},
        KeyCase{"DesktopEmptyStatusIsUnchanged", Pass::Desktop, 0x20, 0x00, 0, 0x00000020},
        KeyCase{"CopyToDesktopShifted", Pass::CopyToDesktop, 0x03, kAbsent, 0, 0x00030000},
        KeyCase{"CopyToDesktopEmptyStatus", Pass::CopyToDesktop, 0x00, kAbsent, 0, 0x00200000}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The keys that reach the tables. A record read from the handheld gets its
// status from the attribute byte; its archive bit counts only on a deleted
// record.

RecordDescriptor RawWith(uint8_t attributes) {
    RecordDescriptor raw{};
    raw.recordId = 7;
    raw.attributes = attributes;
    return raw;
}

std::vector<SyncRecord> RecordsAHandheldReports() {
    std::vector<SyncRecord> records;
    for (int attributes = 0; attributes < 256; ++attributes) {
        if ((attributes & kRecArchived) && !(attributes & kRecDeleted)) continue;
        records.emplace_back(kPlatform, RawWith(static_cast<uint8_t>(attributes)));
    }
    return records;
}

// The desktop statuses the handheld tables have columns for, and no record.
std::vector<const SyncRecord*> DesktopCounterparts(std::vector<SyncRecord>& storage) {
    storage.assign(7, SyncRecord(kPlatform));
    const uint32_t statuses[7] = {0x20, 0x04, 0x01, 0x05, 0x02, 0x06, 0x08};
    std::vector<const SyncRecord*> counterparts{nullptr};
    for (int i = 0; i < 7; ++i) {
        storage[i].SetStatus(statuses[i]);
        counterparts.push_back(&storage[i]);
    }
    return counterparts;
}

void ExpectReachableEntry(const DecisionTable& table, uint32_t key) {
    const uint32_t handheld = key >> 16 & 0xFF;
    EXPECT_NE(handheld, 0x08u) << std::hex << "key 0x" << key;
    EXPECT_NE(handheld, 0x40u) << std::hex << "key 0x" << key;
    EXPECT_NE(FindDecision(table, key), nullptr) << std::hex << "no entry for key 0x" << key;
}

TEST(ReachableKeys, EveryFastHandheldKeyHasAnEntry) {
    std::vector<SyncRecord> storage;
    const std::vector<const SyncRecord*> counterparts = DesktopCounterparts(storage);
    for (const SyncRecord& hh : RecordsAHandheldReports())
        for (const SyncRecord* pc : counterparts)
            ExpectReachableEntry(FastHandheldTable, FastHandheldKey(hh, pc));
}

// As the slow pass does: compare, and mark a record modified when it is not
// and its backup copy differs (or is missing). Both outcomes of the backup
// check, both of the comparison.
TEST(ReachableKeys, EverySlowHandheldKeyHasAnEntry) {
    std::vector<SyncRecord> storage;
    const std::vector<const SyncRecord*> counterparts = DesktopCounterparts(storage);
    for (const SyncRecord& read : RecordsAHandheldReports()) {
        for (const SyncRecord* pc : counterparts) {
            for (bool backupDiffers : {false, true}) {
                SyncRecord hh(read);
                if (SlowPassCompares(hh, pc) && !hh.IsModified() && backupDiffers) hh.SetModified(1);
                for (int32_t differ : {0, 1})
                    ExpectReachableEntry(SlowHandheldTable, SlowHandheldKey(hh, pc, differ));
            }
        }
    }
}

TEST(ReachableKeys, EveryCopyToDesktopKeyHasAnEntry) {
    for (const SyncRecord& hh : RecordsAHandheldReports())
        ExpectReachableEntry(CopyToDesktopTable, CopyToDesktopKey(hh));
}

// An unchanged record whose backup copy differs is marked modified; its
// change must reach the desktop as a modified record's would, whether it
// carried StatusUnchanged (plain record) or no status (private record).
TEST(SlowPassDecisions, RecordMarkedModifiedByItsBackupCopyActsAsModified) {
    for (uint8_t attributes : {uint8_t{0x00}, uint8_t{kRecPrivate}}) {
        SCOPED_TRACE(attributes);
        SyncRecord hh(kPlatform, RawWith(attributes));
        SyncRecord pc(kPlatform);
        pc.SetStatus(0x20);
        ASSERT_TRUE(SlowPassCompares(hh, &pc));
        hh.SetModified(1);
        EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, &pc, 1)), ReplaceOnDesktop);
        EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, &pc, 0)), Nothing);
        pc.SetStatus(0x02);  // archived on the desktop: the handheld's change is kept
        EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, &pc, 1)),
                  ReplaceOnDesktop | LogModifyDelete);
        EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, nullptr, 0)), AddToDesktop);
    }
}

// A record deleted and archived on the handheld is compared with its desktop
// copy, so that it finds its entries and is archived; without the
// comparison bits its key has no entry and it would be purged unarchived.
TEST(SlowPassDecisions, DeletedAndArchivedRecordIsArchived) {
    const uint8_t deletedArchived = kRecDeleted | kRecArchived;
    for (uint8_t attributes : {deletedArchived, uint8_t{deletedArchived | kRecModified}}) {
        SyncRecord hh(kPlatform, RawWith(attributes));
        for (uint32_t desktop : {0x20u, 0x01u, 0x05u}) {
            SCOPED_TRACE("attributes " + Hex2(attributes) + ", desktop " + Hex2(desktop));
            SyncRecord pc(kPlatform);
            pc.SetStatus(desktop);
            ASSERT_TRUE(SlowPassCompares(hh, &pc));
            EXPECT_EQ(FindDecision(SlowHandheldTable, hh.SyncStatus() << 16 | desktop), nullptr);
            for (int32_t differ : {0, 1})
                EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, &pc, differ)),
                          DeleteOnDesktop | ArchiveOnHandheld);
        }
        SyncRecord archived(kPlatform);
        archived.SetStatus(0x02);
        EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, &archived, 1)),
                  ArchiveOnDesktop | ArchiveOnHandheld)
            << "both versions archived";
    }
}

TEST(SlowPassDecisions, DeletedRecordWithoutArchiveIsNotCompared) {
    SyncRecord pc(kPlatform);
    pc.SetStatus(0x04);
    for (uint8_t attributes : {uint8_t{kRecDeleted}, uint8_t{kRecDeleted | kRecModified}}) {
        SyncRecord hh(kPlatform, RawWith(attributes));
        EXPECT_FALSE(SlowPassCompares(hh, &pc));
        EXPECT_EQ(LookUpActions(SlowHandheldTable, SlowHandheldKey(hh, &pc, 1)),
                  ReplaceOnHandheld | LogModifyDelete);
    }
    SyncRecord plain(kPlatform, RawWith(0x00));
    EXPECT_FALSE(SlowPassCompares(plain, nullptr));
}

TEST(ActionNamesText, ListsActionsInBitOrder) {
    EXPECT_EQ(ActionNames(Nothing), "nothing");
    EXPECT_EQ(ActionNames(ArchiveOnHandheld | DeleteOnDesktop), "DeleteOnDesktop + ArchiveOnHandheld");
    EXPECT_EQ(ActionNames(LogModifyDelete | DuplicateRecord), "DuplicateRecord + LogModifyDelete");
    EXPECT_EQ(ActionNames(NothingEntry), "0x10000000");
    EXPECT_EQ(ActionNames(RemoveFromHandheld | 0x4000u), "0x4000 + RemoveFromHandheld");
}

}  // namespace
}  // namespace zov
