// What the "Change HotSync Action" dialog shows and answers, apart from
// any window: the mapping between a SyncType and the four radio buttons,
// the texts the dialog puts up for a configuration record, what OK writes
// back, and where Help looks for its file. The Windows dialog procedure
// and the native host's terminal form both apply this model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/host_records.h"
#include "resources/dialog_ids.h"

namespace zov {

class Resources;

// How the dialog ends (CfgConduit and ConfigureConduit rely on them).
constexpr int32_t kDialogOk = 0;
constexpr int32_t kDialogCancel = 1;

// The help file beside the library and its topic.
constexpr const char* kHelpFileName = "hotsync.hlp";
constexpr uint32_t kHelpContext = 131471;  // 0x2018F
// The module path buffer of Help, and the longest help path it can build.
constexpr int kHelpPathCapacity = 256;

// One action row of the dialog: radio button, its picture control and
// bitmap, its text, the SyncType OK stores for it and the name the host's
// "configure --action" and its terminal form know it by. The rows are in
// the order in which OK tests the radio buttons.
struct ActionRow {
    int radioId;
    int pictureId;
    int bitmapId;
    const char* text;
    int32_t syncType;
    const char* name;
};
extern const std::array<ActionRow, 4> kActionRows;

// The row called `name` ("report", "handheld", "desktop", "nothing"), or
// null.
const ActionRow* ActionRowNamed(const std::string& name);

// The row (0 to 3) that shows `syncType`: 0 and 1 the report, 3 the lists
// to the handheld, 2 the copy to the desktop, every other value nothing.
int ActionRowFor(int32_t syncType);
// The description string (8005 to 8008) of `syncType`.
uint32_t ActionDescriptionId(int32_t syncType);
// The SyncType OK stores for the radio states in row order: the first
// selected row wins; none selected gives DoNothing.
int32_t ChosenSyncType(const std::array<bool, 4>& selected);
// OK: writes chosenAction and chosenScope (1 with "Set as default"
// ticked, 2 without) and nothing else.
void ApplyOk(ConduitConfig* config, int32_t chosenAction, bool asDefault);

// The texts and state the dialog sets up when it opens for `config`,
// with the strings loaded from `resources`.
struct ActionDialogTexts {
    std::string caption;       // string 1, the window caption
    std::string actionGroup;   // string 8009, group box 403
    int selectedRow = 0;       // the row of nextAction
    // Only with a non-zero hostWord1 are the current settings shown; the
    // template's texts stay otherwise.
    bool showsSettings = false;
    std::string settingsTitle;      // string 8004 filled with userName, group box 1006
    std::string defaultDescription; // label 1004
    std::string nextDescription;    // label 1005
};
ActionDialogTexts ActionDialogTextsFor(Resources& resources, const ConduitConfig& config);

// A control text as the user reads it: the '&' access-key markers taken
// out ("&&" stands for one '&').
std::string WithoutAccessKeys(const char* text);

// The help file path for the library at `modulePath`: the path cut after
// its last backslash (one after the first character) with "hotsync.hlp"
// appended. False when there is no such backslash or the result would not
// fit kHelpPathCapacity characters with its terminator.
bool HelpFilePath(const std::string& modulePath, std::string* helpPath);

}  // namespace zov
