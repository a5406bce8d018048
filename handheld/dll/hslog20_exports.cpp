// The exports of our stand-in HSLOG20.dll: the HotSync log calls the conduit
// imports, forwarded to one process-wide SimLog, and our control interface
// for reading the log back (handheld/control_api.h).
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "handheld/control_api.h"
#include "handheld/sim_log.h"
#include "platform/c_locale_format.h"
#include "platform/hslog20_api.h"

namespace {

// Not a function-local static: see cmake/unloadable_module.cmake.
zov::handheld::SimLog gLog;

zov::handheld::SimLog& Log() { return gLog; }

}  // namespace

extern "C" {

int32_t ZOV_CDECL LogAddFormattedEntry(int32_t activity, int32_t zero, const char* format, ...) {
    (void)zero;
    char text[zov::HotSyncLog::kMaxFormatted];
    text[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        const int written = zov::FormatCArgs(text, sizeof text, format, args);
        va_end(args);
        if (written < 0) text[0] = '\0';
    }
    Log().AddFormattedText(activity, text);
    return 0;
}

int32_t ZOV_CDECL LogAddEntry(const char* text, int32_t activity, int32_t zero) {
    (void)zero;
    Log().AddEntry(text, activity);
    return 0;
}

uint16_t ZOV_CDECL LogTestState(void) { return Log().GetState(); }

int32_t ZOV_CDECL ZovLogEntryCount(void) {
    return static_cast<int32_t>(Log().Entries().size());
}

int32_t ZOV_CDECL ZovLogEntry(int32_t i, char* text, int32_t capacity, int32_t* activity) {
    const auto& entries = Log().Entries();
    if (i < 0 || static_cast<size_t>(i) >= entries.size()) return -1;
    const zov::handheld::SimLogEntry& entry = entries[static_cast<size_t>(i)];
    if (text && capacity > 0) {
        const size_t n = std::min(entry.text.size(), static_cast<size_t>(capacity) - 1);
        std::memcpy(text, entry.text.data(), n);
        text[n] = '\0';
    }
    if (activity) *activity = entry.activity;
    return 0;
}

void ZOV_CDECL ZovLogClear(void) { Log().Clear(); }

void ZOV_CDECL ZovLogSetState(uint16_t state) { Log().SetState(state); }

}  // extern "C"
