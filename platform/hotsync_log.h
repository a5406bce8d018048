// The HotSync log: the only way the system tells the user what happened.
//
// Entries carry an activity code (below). The system never reads the log
// back and ignores every result.
#pragma once

#include <cstdint>

#include "platform/c_locale_format.h"  // ZOV_PRINTF

namespace zov {

// The activity codes of the entries the system adds.
enum : int32_t {
    kActivityPlain = -1,               // plain lines, the "-- " header
    kActivityDoubleModify = 0,
    kActivityModifyDelete = 2,
    kActivityTooManyCategories = 3,
    kActivityCategoryDeleted = 4,
    kActivityCategoryMoveFailed = 7,
    kActivityRemoteReadFailed = 8,
    kActivityRemoteAddFailed = 9,
    kActivityRemotePurgeFailed = 10,
    kActivityLocalAddFailed = 13,
    kActivityLocalSaveFailed = 17,
    kActivityRemoteClearFlagsFailed = 18,
    kActivityRunMarker = 19,           // first and third entry of a run's start
    kActivityRunSucceeded = 20,        // second entry of the start; a run's successful end
    kActivitySummary = 20,             // the loaders' "copied to handheld" counts
    kActivityRunFailed = 21,
    kActivityFailure = 22,             // failures and warnings
};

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

}  // namespace zov
