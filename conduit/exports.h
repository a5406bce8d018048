// The six functions the HotSync host calls, exported from
// ZOVDietConduit.dll under their plain names (cdecl, 32-bit results).
#pragma once

#include <cstdint>

#include "platform/host_records.h"
#include "platform/sync20_api.h"  // ZOV_CDECL

extern "C" {

int32_t ZOV_CDECL OpenConduit(void* first, zov::SyncSettings* settings);
int32_t ZOV_CDECL GetConduitName(char* buffer, int32_t size);
int32_t ZOV_CDECL GetConduitVersion(void);
int32_t ZOV_CDECL GetConduitInfo(int32_t infoType, void* input, void* output, uint32_t* outputSize);
int32_t ZOV_CDECL ConfigureConduit(zov::LegacyConfigRecord* record);
int32_t ZOV_CDECL CfgConduit(int32_t configType, void* config, uint32_t* configSize);

}  // extern "C"
