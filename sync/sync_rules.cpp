// The six decision tables, one line per entry, grouped by the handheld
// status of their keys (desktop status for the desktop tables). "nothing"
// entries are listed too: a reader can tick off every key, and the table
// sizes are those the synchronizer has always had.
#include "sync/sync_rules.h"

#include <cstdio>

namespace zov {
namespace {

using namespace ActionBit;

constexpr uint32_t Key(uint32_t handheld, uint32_t desktop, uint32_t comparison = 0) {
    return handheld << 16 | desktop | comparison;
}

constexpr uint32_t Equal = CompareEqual;
constexpr uint32_t Differ = CompareDiffer;

// Table A: fast synchronization, handheld pass.
constexpr DecisionEntry kFastHandheld[] = {
    // handheld unchanged
    {Key(0x20, 0x40), Nothing},
    {Key(0x20, 0x20), Nothing},
    {Key(0x20, 0x04), ReplaceOnHandheld},
    {Key(0x20, 0x01), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x05), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x02), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x06), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x08), ReplaceOnHandheld},
    // handheld modified
    {Key(0x04, 0x40), AddToDesktop},
    {Key(0x04, 0x20), ReplaceOnDesktop},
    {Key(0x04, 0x04), ResolveBothModified},
    {Key(0x04, 0x01), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x04, 0x05), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x04, 0x02), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x04, 0x06), ResolveModifiedVersusArchived},
    {Key(0x04, 0x08), Nothing},
    // handheld deleted
    {Key(0x01, 0x40), DeleteOnHandheld},
    {Key(0x01, 0x20), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x04), ReplaceOnHandheld | LogModifyDelete},
    {Key(0x01, 0x01), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x05), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x02), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x06), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x08), Nothing},
    // handheld deleted and modified
    {Key(0x05, 0x40), DeleteOnHandheld},
    {Key(0x05, 0x20), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x04), ReplaceOnHandheld | LogModifyDelete},
    {Key(0x05, 0x01), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x05), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x02), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x06), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x08), Nothing},
    // handheld archived
    {Key(0x02, 0x40), ArchiveOnHandheld},
    {Key(0x02, 0x20), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x04), ReplaceOnHandheld | LogModifyDelete},
    {Key(0x02, 0x01), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x05), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x02), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x06), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x02, 0x08), Nothing},
    // handheld archived and modified
    {Key(0x06, 0x40), ArchiveOnHandheld},
    {Key(0x06, 0x20), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x04), ResolveArchivedVersusModified},
    {Key(0x06, 0x01), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x05), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x02), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x06), ResolveBothArchived},
    {Key(0x06, 0x08), Nothing},
    // handheld deleted and archived
    {Key(0x03, 0x40), ArchiveOnHandheld},
    {Key(0x03, 0x20), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x04), ResolveArchivedVersusModified},
    {Key(0x03, 0x01), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x05), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x02), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x06), ResolveBothArchived},
    {Key(0x03, 0x08), Nothing},
    // handheld deleted, archived and modified
    {Key(0x07, 0x40), ArchiveOnHandheld},
    {Key(0x07, 0x20), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x04), ResolveArchivedVersusModified},
    {Key(0x07, 0x01), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x05), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x02), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x06), ResolveBothArchived},
    {Key(0x07, 0x08), Nothing},
    // handheld added: records read from the handheld never carry it (their
    // status is built from the attribute byte alone), so no key reaches
    // these entries; they are kept as the table has always had them
    {Key(0x08, 0x40), AddToDesktop},
    {Key(0x08, 0x20), ReplaceOnDesktop},
    {Key(0x08, 0x04), ResolveBothModified},
    {Key(0x08, 0x01), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x08, 0x05), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x08, 0x02), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x08, 0x06), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x08, 0x08), Nothing},
    // handheld part 0x40: no record status has that bit, so these entries
    // are not reached either
    {Key(0x40, 0x40), Nothing},
    {Key(0x40, 0x20), Nothing},
    {Key(0x40, 0x04), AddToHandheld},
    {Key(0x40, 0x01), DeleteOnDesktop},
    {Key(0x40, 0x05), DeleteOnDesktop},
    {Key(0x40, 0x02), ArchiveOnDesktop},
    {Key(0x40, 0x06), ArchiveOnDesktop},
    {Key(0x40, 0x08), AddToHandheld},
};

// Table C: slow synchronization, handheld pass.
constexpr DecisionEntry kSlowHandheld[] = {
    // no desktop record: no comparison bit
    {Key(0x20, 0x40), AddToDesktop},
    {Key(0x04, 0x40), AddToDesktop},
    {Key(0x01, 0x40), DeleteOnHandheld},
    {Key(0x05, 0x40), DeleteOnHandheld},
    {Key(0x02, 0x40), ArchiveOnHandheld},
    {Key(0x06, 0x40), ArchiveOnHandheld},
    {Key(0x03, 0x40), ArchiveOnHandheld},
    {Key(0x07, 0x40), ArchiveOnHandheld},
    {Key(0x08, 0x40), AddToDesktop},
    {Key(0x40, 0x40), Nothing},
    // handheld unchanged, equal
    {Key(0x20, 0x20, Equal), Nothing},
    {Key(0x20, 0x04, Equal), Nothing},
    {Key(0x20, 0x01, Equal), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x05, Equal), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x02, Equal), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x06, Equal), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x08, Equal), Nothing},
    // handheld unchanged, different
    {Key(0x20, 0x20, Differ), DuplicateRecord},
    {Key(0x20, 0x04, Differ), ReplaceOnHandheld},
    {Key(0x20, 0x01, Differ), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x05, Differ), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x02, Differ), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x06, Differ), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x20, 0x08, Differ), DuplicateRecord},
    // handheld modified, equal
    {Key(0x04, 0x20, Equal), Nothing},
    {Key(0x04, 0x04, Equal), Nothing},
    {Key(0x04, 0x01, Equal), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x04, 0x05, Equal), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x04, 0x02, Equal), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x04, 0x06, Equal), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x04, 0x08, Equal), Nothing},
    // handheld modified, different
    {Key(0x04, 0x20, Differ), ReplaceOnDesktop},
    {Key(0x04, 0x04, Differ), DuplicateRecord},
    {Key(0x04, 0x01, Differ), ReplaceOnDesktop},
    {Key(0x04, 0x05, Differ), ReplaceOnDesktop},
    {Key(0x04, 0x02, Differ), ReplaceOnDesktop | LogModifyDelete},
    {Key(0x04, 0x06, Differ), DuplicateRecord},
    {Key(0x04, 0x08, Differ), Nothing},
    // handheld deleted: not compared
    {Key(0x01, 0x20), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x04), ReplaceOnHandheld | LogModifyDelete},
    {Key(0x01, 0x01), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x05), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x02), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x06), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x01, 0x08), Nothing},
    // handheld deleted and modified: not compared
    {Key(0x05, 0x20), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x04), ReplaceOnHandheld | LogModifyDelete},
    {Key(0x05, 0x01), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x05), DeleteOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x02), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x06), ArchiveOnDesktop | DeleteOnHandheld},
    {Key(0x05, 0x08), Nothing},
    // handheld archived, equal
    {Key(0x02, 0x20, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x04, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x01, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x05, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x02, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x06, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x08, Equal), Nothing},
    // handheld archived, different
    {Key(0x02, 0x20, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x04, Differ), ReplaceOnHandheld},
    {Key(0x02, 0x01, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x05, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x02, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x06, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x02, 0x08, Differ), Nothing},
    // handheld archived and modified, equal
    {Key(0x06, 0x20, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x04, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x01, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x05, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x02, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x06, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x08, Equal), Nothing},
    // handheld archived and modified, different
    {Key(0x06, 0x20, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x04, Differ), DuplicateRecord | LogModifyDelete},
    {Key(0x06, 0x01, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x05, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x02, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x06, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x06, 0x08, Differ), Nothing},
    // handheld deleted and archived, equal (compared: see SlowPassCompares)
    {Key(0x03, 0x20, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x04, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x01, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x05, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x02, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x06, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x08, Equal), Nothing},
    // handheld deleted and archived, different
    {Key(0x03, 0x20, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x04, Differ), ReplaceOnHandheld},
    {Key(0x03, 0x01, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x05, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x02, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x06, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x03, 0x08, Differ), Nothing},
    // handheld deleted, archived and modified, equal
    {Key(0x07, 0x20, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x04, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x01, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x05, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x02, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x06, Equal), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x08, Equal), Nothing},
    // handheld deleted, archived and modified, different
    {Key(0x07, 0x20, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x04, Differ), DuplicateRecord | LogModifyDelete},
    {Key(0x07, 0x01, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x05, Differ), DeleteOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x02, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x06, Differ), ArchiveOnDesktop | ArchiveOnHandheld},
    {Key(0x07, 0x08, Differ), Nothing},
    // handheld added, equal and different: not reached (see table A)
    {Key(0x08, 0x20, Equal), Nothing},
    {Key(0x08, 0x04, Equal), Nothing},
    {Key(0x08, 0x01, Equal), Nothing},
    {Key(0x08, 0x05, Equal), Nothing},
    {Key(0x08, 0x02, Equal), Nothing},
    {Key(0x08, 0x06, Equal), Nothing},
    {Key(0x08, 0x08, Equal), Nothing},
    {Key(0x08, 0x20, Differ), Nothing},
    {Key(0x08, 0x04, Differ), Nothing},
    {Key(0x08, 0x01, Differ), Nothing},
    {Key(0x08, 0x05, Differ), Nothing},
    {Key(0x08, 0x02, Differ), Nothing},
    {Key(0x08, 0x06, Differ), Nothing},
    {Key(0x08, 0x08, Differ), Nothing},
    // handheld part 0x40, no comparison bit: not reached (see table A)
    {Key(0x40, 0x20), AddToHandheld},
    {Key(0x40, 0x04), AddToHandheld},
    {Key(0x40, 0x01), DeleteOnDesktop},
    {Key(0x40, 0x05), DeleteOnDesktop},
    {Key(0x40, 0x02), ArchiveOnDesktop},
    {Key(0x40, 0x06), ArchiveOnDesktop},
    {Key(0x40, 0x08), AddToHandheld},
};

// Table B: fast synchronization, desktop pass. Keyed by the desktop status.
constexpr DecisionEntry kFastDesktop[] = {
    {0x40, NothingEntry},
    {0x20, NothingEntry},
    {0x01, DeleteOnDesktop | RemoveFromHandheld},
    {0x02, ArchiveOnDesktop | RemoveFromHandheld},
    {0x04, ReplaceOnHandheld},
    {0x06, ArchiveOnDesktop | RemoveFromHandheld},
    {0x05, DeleteOnDesktop | RemoveFromHandheld},
    {0x08, AddToHandheld},
    {0x0C, AddToHandheld},
    {0x0A, ArchiveOnDesktop | RemoveFromHandheld},
    {0x0E, ArchiveOnDesktop | RemoveFromHandheld},
    {0x09, DeleteOnDesktop | RemoveFromHandheld},
    {0x0D, DeleteOnDesktop | RemoveFromHandheld},
    {0x03, ArchiveOnDesktop | RemoveFromHandheld},
    {0x07, ArchiveOnDesktop | RemoveFromHandheld},
};

// Table D: slow synchronization, desktop pass.
constexpr DecisionEntry kSlowDesktop[] = {
    {0x40, NothingEntry},
    {0x20, ReplaceOnHandheld},
    {0x01, DeleteOnDesktop},
    {0x02, ArchiveOnDesktop},
    {0x04, ReplaceOnHandheld},
    {0x06, ArchiveOnDesktop},
    {0x05, DeleteOnDesktop},
    {0x08, AddToHandheld},
    {0x0C, AddToHandheld},
    {0x0A, ArchiveOnDesktop},
    {0x0E, ArchiveOnDesktop},
    {0x09, DeleteOnDesktop},
    {0x0D, DeleteOnDesktop},
    {0x03, ArchiveOnDesktop},
    {0x07, ArchiveOnDesktop},
};

// Table E: copy from the desktop to the handheld.
constexpr DecisionEntry kCopyToHandheld[] = {
    {0x20, AddToHandheld},
    {0x01, DeleteOnDesktop},
    {0x02, ArchiveOnDesktop},
    {0x04, AddToHandheld},
    {0x06, ArchiveOnDesktop},
    {0x05, DeleteOnDesktop},
    {0x08, AddToHandheld},
    {0x0C, AddToHandheld},
    {0x0A, ArchiveOnDesktop},
    {0x0E, ArchiveOnDesktop},
    {0x09, DeleteOnDesktop},
    {0x0D, DeleteOnDesktop},
    {0x03, ArchiveOnDesktop},
    {0x07, ArchiveOnDesktop},
};

// Table F: copy from the handheld to the desktop. Keyed by the handheld
// status shifted left by 16.
constexpr DecisionEntry kCopyToDesktop[] = {
    {0x20 << 16, AddToDesktop},
    {0x01 << 16, Nothing},
    {0x02 << 16, ArchiveOnHandheld},
    {0x04 << 16, AddToDesktop},
    {0x06 << 16, ArchiveOnHandheld},
    {0x05 << 16, Nothing},
    {0x03 << 16, ArchiveOnHandheld},
    {0x07 << 16, ArchiveOnHandheld},
};

static_assert(sizeof kFastHandheld / sizeof kFastHandheld[0] == 80, "table A");
static_assert(sizeof kSlowHandheld / sizeof kSlowHandheld[0] == 129, "table C");
static_assert(sizeof kFastDesktop / sizeof kFastDesktop[0] == 15, "table B");
static_assert(sizeof kSlowDesktop / sizeof kSlowDesktop[0] == 15, "table D");
static_assert(sizeof kCopyToHandheld / sizeof kCopyToHandheld[0] == 14, "table E");
static_assert(sizeof kCopyToDesktop / sizeof kCopyToDesktop[0] == 8, "table F");

template <uint32_t N>
constexpr DecisionTable TableOf(const DecisionEntry (&entries)[N]) {
    return DecisionTable{entries, N};
}

// The handheld part of a key. A record the slow handheld pass marks
// modified (its backup copy differs) may still carry StatusUnchanged; it
// counts as modified, so its key is that of a modified record (0x24 keys as
// 0x04) and its change reaches the desktop.
uint32_t HandheldPart(const SyncRecord& hh) {
    uint32_t status = hh.SyncStatus();
    if (status & StatusModified) status &= ~uint32_t{StatusUnchanged};
    return status << 16;
}

// A desktop application may mark an archive request with the deleted bit as
// well, and a record added before its first synchronization keeps the added
// bit through later changes. The tables know an archive request as
// "archived" alone: the deleted bit beside it must not turn the request
// into a plain deletion, nor into a key no table has, which would drop the
// record without its archive copy.
uint32_t DesktopStatus(const SyncRecord& pc) {
    uint32_t status = pc.SyncStatus();
    if (status & StatusArchived) status &= ~uint32_t{StatusDeleted};
    return status;
}

// A desktop record that has a handheld counterpart is not new, whatever its
// added bit says: the handheld pass's columns know it by its change alone.
uint32_t DesktopPart(const SyncRecord* pc) {
    if (!pc) return DesktopAbsent;
    uint32_t status = DesktopStatus(*pc);
    if (status & (StatusDeleted | StatusArchived | StatusModified)) status &= ~uint32_t{StatusAdded};
    return status;
}

struct ActionName {
    uint32_t bit;
    const char* name;
};

constexpr ActionName kActionNames[] = {
    {DeleteOnDesktop, "DeleteOnDesktop"},
    {ArchiveOnDesktop, "ArchiveOnDesktop"},
    {DeleteOnHandheld, "DeleteOnHandheld"},
    {ArchiveOnHandheld, "ArchiveOnHandheld"},
    {AddToHandheld, "AddToHandheld"},
    {AddToDesktop, "AddToDesktop"},
    {ReplaceOnDesktop, "ReplaceOnDesktop"},
    {ReplaceOnHandheld, "ReplaceOnHandheld"},
    {ResolveBothModified, "ResolveBothModified"},
    {ResolveArchivedVersusModified, "ResolveArchivedVersusModified"},
    {ResolveModifiedVersusArchived, "ResolveModifiedVersusArchived"},
    {ResolveBothArchived, "ResolveBothArchived"},
    {DuplicateRecord, "DuplicateRecord"},
    {RemoveFromHandheld, "RemoveFromHandheld"},
    {LogModifyDelete, "LogModifyDelete"},
};

const char* NameOf(uint32_t bit) {
    for (const ActionName& entry : kActionNames)
        if (entry.bit == bit) return entry.name;
    return nullptr;
}

}  // namespace

const DecisionTable FastHandheldTable = TableOf(kFastHandheld);
const DecisionTable FastDesktopTable = TableOf(kFastDesktop);
const DecisionTable SlowHandheldTable = TableOf(kSlowHandheld);
const DecisionTable SlowDesktopTable = TableOf(kSlowDesktop);
const DecisionTable CopyToHandheldTable = TableOf(kCopyToHandheld);
const DecisionTable CopyToDesktopTable = TableOf(kCopyToDesktop);

const DecisionEntry* FindDecision(const DecisionTable& table, uint32_t key) {
    for (uint32_t i = 0; i < table.count; ++i)
        if (table.entries[i].key == key) return &table.entries[i];
    return nullptr;
}

uint32_t LookUpActions(const DecisionTable& table, uint32_t key) {
    const DecisionEntry* entry = FindDecision(table, key);
    return entry ? entry->actions : Nothing;
}

uint32_t FastHandheldKey(const SyncRecord& hh, const SyncRecord* pc) {
    return HandheldPart(hh) | DesktopPart(pc);
}

// A deleted handheld record is not compared: whatever its contents, the
// deletion decides. One deleted with the archive request is compared all
// the same: its entries for a record with a desktop copy are keyed by the
// comparison, and without one it would find none and be purged from the
// handheld with no archive copy.
bool SlowPassCompares(const SyncRecord& hh, const SyncRecord* pc) {
    return pc != nullptr && (!hh.IsDeleted() || hh.IsArchived());
}

uint32_t SlowHandheldKey(const SyncRecord& hh, const SyncRecord* pc, int32_t differ) {
    uint32_t key = HandheldPart(hh) | DesktopPart(pc);
    if (SlowPassCompares(hh, pc)) key |= differ ? CompareDiffer : CompareEqual;
    return key;
}

uint32_t DesktopKey(const SyncRecord& pc) {
    return DesktopStatus(pc);
}

uint32_t CopyToDesktopKey(const SyncRecord& hh) {
    return HandheldPart(hh);
}

std::string ActionNames(uint32_t actions) {
    std::string names;
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (!(actions & bit)) continue;
        if (!names.empty()) names += " + ";
        if (const char* name = NameOf(bit)) {
            names += name;
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", bit);
            names += hex;
        }
    }
    return names.empty() ? "nothing" : names;
}

}  // namespace zov
