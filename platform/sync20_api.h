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
int32_t ZOV_CDECL SyncWriteRecord(zov::RecordDescriptor* record);                 // @32
int32_t ZOV_CDECL SyncReadRecordByIndex(zov::RecordDescriptor* record);           // @36
int32_t ZOV_CDECL SyncReadAppInfoBlock(uint8_t handle, zov::BlockDescriptor* block);   // @38
int32_t ZOV_CDECL SyncWriteAppInfoBlock(uint8_t handle, zov::BlockDescriptor* block);  // @39

// Exported by name.
int32_t ZOV_CDECL SyncGetDBRecordCount(uint8_t handle, uint16_t* count);
uint16_t ZOV_CDECL SyncHHToHostWord(uint16_t value);
uint32_t ZOV_CDECL SyncHHToHostDWord(uint32_t value);
uint32_t ZOV_CDECL SyncHostToHHDWord(uint32_t value);

}  // extern "C"
