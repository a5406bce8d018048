#include "conduit/action_dialog_model.h"

#include <cstdio>
#include <cstring>

#include "platform/resources.h"
#include "resources/string_ids.h"

namespace zov {

const std::array<ActionRow, 4> kActionRows = {{
    {ZOV_IDC_RADIO_REPORT, ZOV_IDC_PICTURE_REPORT, ZOV_BMP_REPORT, ZOV_TEXT_RADIO_REPORT, kFastSync, "report"},
    {ZOV_IDC_RADIO_TO_HANDHELD, ZOV_IDC_PICTURE_TO_HANDHELD, ZOV_BMP_TO_HANDHELD, ZOV_TEXT_RADIO_TO_HANDHELD,
     kCopyToHandheld, "handheld"},
    {ZOV_IDC_RADIO_TO_DESKTOP, ZOV_IDC_PICTURE_TO_DESKTOP, ZOV_BMP_TO_DESKTOP, ZOV_TEXT_RADIO_TO_DESKTOP,
     kCopyToDesktop, "desktop"},
    {ZOV_IDC_RADIO_NOTHING, ZOV_IDC_PICTURE_NOTHING, ZOV_BMP_NOTHING, ZOV_TEXT_RADIO_NOTHING, kDoNothing, "nothing"},
}};

const ActionRow* ActionRowNamed(const std::string& name) {
    for (const ActionRow& row : kActionRows)
        if (name == row.name) return &row;
    return nullptr;
}

namespace {

// Room for any of the dialog's strings; the controls show no more.
constexpr int kTextCapacity = 256;

std::string LoadText(Resources& resources, uint32_t id) {
    char buffer[kTextCapacity];
    if (resources.LoadString(id, buffer, sizeof buffer) <= 0) return std::string();
    return buffer;
}

}  // namespace

int ActionRowFor(int32_t syncType) {
    switch (syncType) {
        case kFastSync:
        case kSlowSync: return 0;
        case kCopyToHandheld: return 1;
        case kCopyToDesktop: return 2;
        default: return 3;
    }
}

uint32_t ActionDescriptionId(int32_t syncType) {
    static const uint32_t kDescriptions[] = {kStrActionReport, kStrActionToHandheld, kStrActionToDesktop,
                                             kStrActionNothing};
    return kDescriptions[ActionRowFor(syncType)];
}

int32_t ChosenSyncType(const std::array<bool, 4>& selected) {
    for (size_t row = 0; row < kActionRows.size(); ++row)
        if (selected[row]) return kActionRows[row].syncType;
    return kDoNothing;
}

void ApplyOk(ConduitConfig* config, int32_t chosenAction, bool asDefault) {
    config->chosenAction = chosenAction;
    config->chosenScope = asDefault ? kScopeDefault : kScopeOnce;
}

ActionDialogTexts ActionDialogTextsFor(Resources& resources, const ConduitConfig& config) {
    ActionDialogTexts texts;
    texts.caption = LoadText(resources, kStrConduitName);
    texts.actionGroup = LoadText(resources, kStrActionGroup);
    texts.selectedRow = ActionRowFor(config.nextAction);
    if (config.hostWord1 == 0) return texts;

    texts.showsSettings = true;
    texts.nextDescription = LoadText(resources, ActionDescriptionId(config.nextAction));
    texts.defaultDescription = LoadText(resources, ActionDescriptionId(config.defaultAction));
    // The host's name need not be terminated within its field.
    const std::string userName(config.userName, strnlen(config.userName, sizeof config.userName));
    const std::string format = LoadText(resources, kStrCurrentSettings);
    char title[kTextCapacity];
    int written = std::snprintf(title, sizeof title, format.c_str(), userName.c_str());
    texts.settingsTitle = written < 0 ? std::string() : title;
    return texts;
}

std::string WithoutAccessKeys(const char* text) {
    std::string shown;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        shown += *p;
    }
    return shown;
}

bool HelpFilePath(const std::string& modulePath, std::string* helpPath) {
    const size_t slash = modulePath.find_last_of('\\');
    if (slash == std::string::npos || slash == 0) return false;
    std::string path = modulePath.substr(0, slash + 1) + kHelpFileName;
    if (path.size() >= static_cast<size_t>(kHelpPathCapacity)) return false;
    *helpPath = path;
    return true;
}

}  // namespace zov
