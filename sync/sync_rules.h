// The record reconciliation rules of the generic synchronizer, as data.
//
// A record pair (the record a pass visits and its counterpart with the same
// record id on the other side, if any) is reduced to a 32-bit key:
//
//   bits 0 to 15   the desktop record's SyncStatus, or DesktopAbsent
//   bits 16 to 23  the handheld record's SyncStatus (handheld passes and the
//                  copy to the desktop only)
//   bit 28         CompareDiffer  } slow handheld pass only, from
//   bit 29         CompareEqual   } RecordsDiffer of the pair
//
// One of six decision tables turns the key into an action set; the driver's
// ExecuteActions runs the set's actions from the lowest bit up. Each table
// is an ordered list of (key, action set) entries searched from the start
// for the first equal key; a key with no entry gives the empty set. The key
// builders below are the only places keys are made.
#pragma once

#include <cstdint>
#include <string>

#include "model/sync_record.h"

namespace zov {

// Desktop part of a key when the desktop has no record with the handheld
// record's id. Never a record's own status.
constexpr uint32_t DesktopAbsent = 0x40;

// Comparison bits of a slow handheld pass key.
constexpr uint32_t CompareDiffer = 0x10000000;
constexpr uint32_t CompareEqual = 0x20000000;

// Action bits. They live in a namespace of their own because several share
// their names with the synchronizer operations that carry them out
// (ActionBit::DuplicateRecord is run by RecordSyncer::DuplicateRecord).
namespace ActionBit {
enum : uint32_t {
    Nothing = 0,
    DeleteOnDesktop = 0x01,
    ArchiveOnDesktop = 0x02,
    DeleteOnHandheld = 0x04,
    ArchiveOnHandheld = 0x08,
    AddToHandheld = 0x10,
    AddToDesktop = 0x20,
    ReplaceOnDesktop = 0x40,
    ReplaceOnHandheld = 0x80,
    ResolveBothModified = 0x100,
    ResolveArchivedVersusModified = 0x200,
    ResolveModifiedVersusArchived = 0x400,
    ResolveBothArchived = 0x800,
    DuplicateRecord = 0x2000,
    RemoveFromHandheld = 0x10000,
    LogModifyDelete = 0x1000000,
    // The value some entries of the desktop pass tables carry for an empty
    // action set; no action has this bit.
    NothingEntry = 0x10000000,
};
}  // namespace ActionBit

struct DecisionEntry {
    uint32_t key;
    uint32_t actions;
};

struct DecisionTable {
    const DecisionEntry* entries;
    uint32_t count;
};

// Table A: handheld pass of a fast synchronization (80 entries).
extern const DecisionTable FastHandheldTable;
// Table B: desktop pass of a fast synchronization (15 entries).
extern const DecisionTable FastDesktopTable;
// Table C: handheld pass of a slow synchronization (129 entries).
extern const DecisionTable SlowHandheldTable;
// Table D: desktop pass of a slow synchronization (15 entries).
extern const DecisionTable SlowDesktopTable;
// Table E: copy from the desktop to the handheld (14 entries).
extern const DecisionTable CopyToHandheldTable;
// Table F: copy from the handheld to the desktop (8 entries).
extern const DecisionTable CopyToDesktopTable;

// The first entry with the key, or null when the table has none.
const DecisionEntry* FindDecision(const DecisionTable& table, uint32_t key);
// The action set of the key's entry; ActionBit::Nothing when there is none.
uint32_t LookUpActions(const DecisionTable& table, uint32_t key);

// Key builders. `pc` is the desktop counterpart of `hh`, null when the
// desktop has no record with hh's record id.

// Fast handheld pass (table A).
uint32_t FastHandheldKey(const SyncRecord& hh, const SyncRecord* pc);
// Whether the slow handheld pass compares hh with pc (RecordsDiffer) and
// checks hh against its backup copy: when pc exists, unless hh is deleted
// without the archive request.
bool SlowPassCompares(const SyncRecord& hh, const SyncRecord* pc);
// Slow handheld pass (table C). `differ` is RecordsDiffer (hh, pc); it is
// read only when SlowPassCompares, and gives CompareDiffer when nonzero,
// else CompareEqual.
uint32_t SlowHandheldKey(const SyncRecord& hh, const SyncRecord* pc, int32_t differ);
// Desktop passes of fast and slow synchronizations and the copy to the
// handheld (tables B, D and E). A desktop record marked archived is an
// archive request whether or not it is marked deleted as well; the
// handheld passes' keys also drop the added bit of a desktop record that has
// a handheld counterpart.
uint32_t DesktopKey(const SyncRecord& pc);
// Copy to the desktop (table F).
uint32_t CopyToDesktopKey(const SyncRecord& hh);

// The names of the actions in an action set, in the order ExecuteActions
// runs them, joined by " + "; bits without an action in hexadecimal;
// "nothing" for the empty set. For logs and test messages.
std::string ActionNames(uint32_t actions);

}  // namespace zov
