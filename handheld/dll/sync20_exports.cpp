// The exports of our stand-in SYNC20.dll: the Sync Manager calls the conduit
// imports, forwarded to one process-wide SimHandheld, and our control
// interface (handheld/control_api.h). Until ZovHandheldAttach names a
// folder, every Sync Manager call returns kSimErrNoHandheld.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "handheld/control_api.h"
#include "handheld/sim_handheld.h"
#include "platform/files.h"
#include "platform/sync20_api.h"

namespace {

// Not a function-local static: see cmake/unloadable_module.cmake.
zov::handheld::SimHandheld gHandheld(*zov::DefaultFileSystem());

zov::handheld::SimHandheld& Handheld() { return gHandheld; }

// The failures of the last ended session, for ZovHandheldSessionFailure.
std::vector<zov::handheld::CardFailure>& LastSessionFailures() {
    static std::vector<zov::handheld::CardFailure> failures;
    return failures;
}

// Copies `text` into `buffer`, cut to fit and terminated.
void CopyOut(const std::string& text, char* buffer, int32_t capacity) {
    if (!buffer || capacity <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

extern "C" {

int32_t ZOV_CDECL SyncOpenLink(uint32_t* link) { return Handheld().OpenLink(link); }

int32_t ZOV_CDECL SyncCloseLink(uint32_t link) { return Handheld().CloseLink(link); }

int32_t ZOV_CDECL SyncOpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) {
    return Handheld().OpenDatabase(name, card, handle, mode);
}

int32_t ZOV_CDECL SyncCreateDatabase(zov::CreateDescriptor* create) {
    return Handheld().CreateDatabase(create);
}

int32_t ZOV_CDECL SyncCloseDatabase(uint8_t handle) { return Handheld().CloseDatabase(handle); }

int32_t ZOV_CDECL SyncDeleteDatabase(const char* name, uint8_t card) {
    return Handheld().DeleteDatabase(name, card);
}

int32_t ZOV_CDECL SyncClearStatusFlags(uint8_t handle) { return Handheld().ClearStatusFlags(handle); }

int32_t ZOV_CDECL SyncWriteRecord(zov::RecordDescriptor* record) {
    return Handheld().WriteRecord(record);
}

int32_t ZOV_CDECL SyncDeleteRecord(zov::RecordDescriptor* record) {
    return Handheld().DeleteRecord(record);
}

int32_t ZOV_CDECL SyncReadRecordById(zov::RecordDescriptor* record) {
    return Handheld().ReadRecordById(record);
}

int32_t ZOV_CDECL SyncReadRecordByIndex(zov::RecordDescriptor* record) {
    return Handheld().ReadRecordByIndex(record);
}

int32_t ZOV_CDECL SyncReadNextModifiedRecord(zov::RecordDescriptor* record) {
    return Handheld().ReadNextModifiedRecord(record);
}

int32_t ZOV_CDECL SyncReadAppInfoBlock(uint8_t handle, zov::BlockDescriptor* block) {
    return Handheld().ReadAppInfoBlock(handle, block);
}

int32_t ZOV_CDECL SyncWriteAppInfoBlock(uint8_t handle, zov::BlockDescriptor* block) {
    return Handheld().WriteAppInfoBlock(handle, block);
}

int32_t ZOV_CDECL SyncPurgeDeletedRecords(uint8_t handle) {
    return Handheld().PurgeDeletedRecords(handle);
}

int32_t ZOV_CDECL SyncWriteResourceRecord(zov::RecordDescriptor* resource) {
    return Handheld().WriteResourceRecord(resource);
}

int32_t ZOV_CDECL SyncGetDBRecordCount(uint8_t handle, uint16_t* count) {
    return Handheld().GetDBRecordCount(handle, count);
}

int32_t ZOV_CDECL SyncReadSystemInfo(zov::SystemInfo* info) { return Handheld().ReadSystemInfo(info); }

int32_t ZOV_CDECL SyncReadNextRecInCategory(zov::RecordDescriptor* record) {
    return Handheld().ReadNextRecInCategory(record);
}

int32_t ZOV_CDECL SyncReadDBSortInfoBlock(uint8_t handle, zov::BlockDescriptor* block) {
    return Handheld().ReadDBSortInfoBlock(handle, block);
}

int32_t ZOV_CDECL SyncReadPositionXMap(zov::PositionMapRequest* request) {
    return Handheld().ReadPositionXMap(request);
}

int32_t ZOV_CDECL SyncChangeCategory(uint8_t handle, uint8_t from, uint8_t to) {
    return Handheld().ChangeCategory(handle, from, to);
}

int32_t ZOV_CDECL SyncPurgeAllRecsInCategory(uint8_t handle, int16_t category) {
    return Handheld().PurgeAllRecsInCategory(handle, category);
}

int32_t ZOV_CDECL SyncDeleteResourceRec(zov::RecordDescriptor* resource) {
    return Handheld().DeleteResourceRec(resource);
}

uint16_t ZOV_CDECL SyncHHToHostWord(uint16_t value) { return Handheld().HHToHostWord(value); }

uint32_t ZOV_CDECL SyncHHToHostDWord(uint32_t value) { return Handheld().HHToHostDWord(value); }

uint32_t ZOV_CDECL SyncHostToHHDWord(uint32_t value) { return Handheld().HostToHHDWord(value); }

int32_t ZOV_CDECL ZovHandheldAttach(const char* folder) {
    if (!folder || !zov::DefaultFileSystem()->FolderExists(folder)) return -1;
    Handheld().Attach(folder);
    return 0;
}

int32_t ZOV_CDECL ZovHandheldBeginSession(int32_t noWait) {
    return Handheld().BeginSession(noWait ? zov::LockWait::kNoWait : zov::LockWait::kWait) ? 0 : -1;
}

int32_t ZOV_CDECL ZovHandheldEndSession(void) {
    LastSessionFailures() = Handheld().EndSession();
    return static_cast<int32_t>(LastSessionFailures().size());
}

int32_t ZOV_CDECL ZovHandheldSessionFailure(int32_t i, char* database, int32_t databaseCapacity, char* reason,
                                            int32_t reasonCapacity) {
    const std::vector<zov::handheld::CardFailure>& failures = LastSessionFailures();
    if (i < 0 || static_cast<size_t>(i) >= failures.size()) return -1;
    CopyOut(failures[static_cast<size_t>(i)].database, database, databaseCapacity);
    CopyOut(failures[static_cast<size_t>(i)].reason, reason, reasonCapacity);
    return 0;
}

void ZOV_CDECL ZovHandheldInjectFailure(int32_t op, uint32_t nth, int32_t code, int32_t persistent) {
    Handheld().InjectFailure(static_cast<zov::handheld::SimOp>(op), nth, code, persistent != 0);
}

void ZOV_CDECL ZovHandheldClearFailures(void) { Handheld().ClearFailures(); }

uint32_t ZOV_CDECL ZovHandheldCallCount(int32_t op) {
    return Handheld().CallCount(static_cast<zov::handheld::SimOp>(op));
}

int32_t ZOV_CDECL ZovHandheldCalledOp(int32_t i, char* name, int32_t capacity, uint32_t* count) {
    const auto called = Handheld().CalledOperations();
    if (i < 0 || static_cast<size_t>(i) >= called.size()) return -1;
    CopyOut(called[static_cast<size_t>(i)].first, name, capacity);
    if (count) *count = called[static_cast<size_t>(i)].second;
    return 0;
}

void ZOV_CDECL ZovHandheldResetCounters(void) { Handheld().ResetCounters(); }

void ZOV_CDECL ZovHandheldObserveRecords(ZovRecordObserver observer) {
    if (!observer) {
        Handheld().SetRecordObserver(nullptr);
        return;
    }
    Handheld().SetRecordObserver([observer](const std::string& database, uint32_t done, uint32_t total) {
        observer(database.c_str(), done, total);
    });
}

}  // extern "C"
