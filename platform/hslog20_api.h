// The C interface of HSLOG20.dll as the conduit imports it, shared by the
// windows binding and our stand-in. All cdecl (LogAddFormattedEntry takes
// variable arguments).
#pragma once

#include <cstdint>

#include "platform/sync20_api.h"  // ZOV_CDECL

extern "C" {

// Adds one entry whose text is `format` expanded printf-style; `zero` is
// always 0. Exported by name.
int32_t ZOV_CDECL LogAddFormattedEntry(int32_t activity, int32_t zero, const char* format, ...);
// Adds one entry with a ready-made text; `zero` is always 0. @52
int32_t ZOV_CDECL LogAddEntry(const char* text, int32_t activity, int32_t zero);
// The log state query. @56
uint16_t ZOV_CDECL LogTestState(void);

}  // extern "C"
