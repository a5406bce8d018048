// The HotSync log: the only way the system tells the user what happened.
//
// Entries carry an activity code (-1 plain line, 20 summary, 22 failure,
// and the others of the conduit log). The system never reads the log back
// and ignores every result.
#pragma once

#include <cstdint>

#include "platform/c_locale_format.h"  // ZOV_PRINTF

namespace zov {

class HotSyncLog {
public:
    virtual ~HotSyncLog() = default;

    // Adds an entry with a ready-made text (HSLOG20 ordinal 52).
    virtual void AddEntry(const char* text, int32_t activity) = 0;
    // Adds an entry through LogAddFormattedEntry with text already formatted.
    virtual void AddFormattedText(int32_t activity, const char* text) = 0;
    // The log state query (HSLOG20 ordinal 56).
    virtual uint16_t GetState() = 0;

    // LogAddFormattedEntry: formats printf-style here, with FormatC (the same
    // text on every build and in every locale), then adds the text. Texts longer than kMaxFormatted - 1
    // characters are cut.
    void AddFormattedEntry(int32_t activity, const char* format, ...) ZOV_PRINTF(3, 4);

    static constexpr int kMaxFormatted = 1024;
};

// The process-wide current HotSync log (null until one is installed).
HotSyncLog* CurrentHotSyncLog();
HotSyncLog* SetCurrentHotSyncLog(HotSyncLog* log);

}  // namespace zov
