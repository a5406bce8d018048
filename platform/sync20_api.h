// The C interface of SYNC20.dll as the conduit imports it, shared by the
// windows binding and our stand-in. Calls the Sync Manager exports by
// ordinal only are named here by role; platform/win/sync20.def
// gives each its ordinal. All cdecl.
#pragma once

#include <cstdint>

#include "platform/sync_types.h"

#if defined(_WIN32)
#define ZOV_CDECL __cdecl
#else
#define ZOV_CDECL
#endif

extern "C" {

int32_t ZOV_CDECL SyncOpenLink(uint32_t* link);                                   // @22
int32_t ZOV_CDECL SyncCloseLink(uint32_t link);                                   // @23
int32_t ZOV_CDECL SyncOpenDatabase(const char* name, uint8_t card, uint8_t* handle,
                                   uint8_t mode);                                 // @26
int32_t ZOV_CDECL SyncCreateDatabase(zov::CreateDescriptor* create);              // @27
int32_t ZOV_CDECL SyncCloseDatabase(uint8_t handle);                              // @28
int32_t ZOV_CDECL SyncDeleteDatabase(const char* name, uint8_t card);             // @29
int32_t ZOV_CDECL SyncClearStatusFlags(uint8_t handle);                           // @31
int32_t ZOV_CDECL SyncWriteRecord(zov::RecordDescriptor* record);                 // @32
int32_t ZOV_CDECL SyncDeleteRecord(zov::RecordDescriptor* record);                // @33
int32_t ZOV_CDECL SyncReadRecordById(zov::RecordDescriptor* record);              // @35
int32_t ZOV_CDECL SyncReadRecordByIndex(zov::RecordDescriptor* record);           // @36
int32_t ZOV_CDECL SyncReadNextModifiedRecord(zov::RecordDescriptor* record);      // @37
int32_t ZOV_CDECL SyncReadAppInfoBlock(uint8_t handle, zov::BlockDescriptor* block);   // @38
int32_t ZOV_CDECL SyncWriteAppInfoBlock(uint8_t handle, zov::BlockDescriptor* block);  // @39
int32_t ZOV_CDECL SyncPurgeDeletedRecords(uint8_t handle);                        // @40
int32_t ZOV_CDECL SyncWriteResourceRecord(zov::RecordDescriptor* resource);       // @43

// Exported by name.
int32_t ZOV_CDECL SyncGetDBRecordCount(uint8_t handle, uint16_t* count);
int32_t ZOV_CDECL SyncReadSystemInfo(zov::SystemInfo* info);
int32_t ZOV_CDECL SyncReadNextRecInCategory(zov::RecordDescriptor* record);
int32_t ZOV_CDECL SyncReadDBSortInfoBlock(uint8_t handle, zov::BlockDescriptor* block);
int32_t ZOV_CDECL SyncReadPositionXMap(zov::PositionMapRequest* request);
int32_t ZOV_CDECL SyncChangeCategory(uint8_t handle, uint8_t from, uint8_t to);
int32_t ZOV_CDECL SyncPurgeAllRecsInCategory(uint8_t handle, int16_t category);
int32_t ZOV_CDECL SyncDeleteResourceRec(zov::RecordDescriptor* resource);
uint16_t ZOV_CDECL SyncHHToHostWord(uint16_t value);
uint32_t ZOV_CDECL SyncHHToHostDWord(uint32_t value);
uint32_t ZOV_CDECL SyncHostToHHDWord(uint32_t value);

}  // extern "C"
