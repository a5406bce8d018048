// Our own control interface of the stand-in SYNC20.dll and HSLOG20.dll,
// beside the platform's exports: for zovhost.exe and the Wine tests to
// attach a handheld folder, inject failures, read the call counters and read
// the log back. Not part of the platform the conduit sees.
//
// Operations are given by their number in the simulated handheld's SimOp
// (handheld/sim_handheld.h); the names ZovHandheldCalledOp gives are those
// the host's --stats prints: the export's name, with the ordinal in
// brackets for the calls exported by ordinal ("SyncReadRecordByIndex[36]",
// "SyncGetDBRecordCount").
#pragma once

#include <cstdint>

#include "platform/sync20_api.h"  // ZOV_CDECL

extern "C" {

// SYNC20.dll
// Serves `folder` (a path as this process opens it) as the handheld's
// memory; 0 on success, -1 when it is not a folder. Databases still open
// from an earlier attach are closed without writing.
int32_t ZOV_CDECL ZovHandheldAttach(const char* folder);
// A synchronisation's session on the attached handheld (SimHandheld's
// BeginSession and EndSession). Begin: 0, or -1 when the folder's lock
// cannot be had (with `noWait` nonzero: another session holds it). End: the
// number of changes the handheld could not make in the session, each then
// readable with ZovHandheldSessionFailure until the next session ends.
int32_t ZOV_CDECL ZovHandheldBeginSession(int32_t noWait);
int32_t ZOV_CDECL ZovHandheldEndSession(void);
// Failure i of the last ended session: the database's name and the reason
// (each cut to fit its buffer). 0, or -1 when there is no i-th.
int32_t ZOV_CDECL ZovHandheldSessionFailure(int32_t i, char* database, int32_t databaseCapacity, char* reason,
                                            int32_t reasonCapacity);
// The `nth` call (1-based, counted from now) of `op` returns `code`; with
// `persistent` nonzero every later call of it too. An out-of-range op or an
// nth of 0 injects nothing.
void ZOV_CDECL ZovHandheldInjectFailure(int32_t op, uint32_t nth, int32_t code, int32_t persistent);
void ZOV_CDECL ZovHandheldClearFailures(void);
uint32_t ZOV_CDECL ZovHandheldCallCount(int32_t op);
// The i-th operation called at least once, in a fixed order: its name into
// `name` and its count into *count. 0, or -1 when there is no i-th.
int32_t ZOV_CDECL ZovHandheldCalledOp(int32_t i, char* name, int32_t capacity, uint32_t* count);
void ZOV_CDECL ZovHandheldResetCounters(void);
// Called after every record the handheld reads or writes, with the
// database's name, the records done and the record count (0 for writes);
// see SimHandheld::SetRecordObserver. Null: nobody is called.
typedef void(ZOV_CDECL* ZovRecordObserver)(const char* database, uint32_t done, uint32_t total);
void ZOV_CDECL ZovHandheldObserveRecords(ZovRecordObserver observer);

// HSLOG20.dll
int32_t ZOV_CDECL ZovLogEntryCount(void);
// Entry i: its text (cut to fit) and activity. 0, or -1 when there is none.
int32_t ZOV_CDECL ZovLogEntry(int32_t i, char* text, int32_t capacity, int32_t* activity);
void ZOV_CDECL ZovLogClear(void);
// Sets what the log state query answers (0 at start).
void ZOV_CDECL ZovLogSetState(uint16_t state);

}  // extern "C"
