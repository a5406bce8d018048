// configure: the user's next action (and default), as given or as chosen
// in the conduit's settings dialog through CfgConduit.
#include <cstdio>
#include <cstring>

#include "conduit/action_dialog_model.h"
#include "host/action_store.h"
#include "host/command_bodies.h"
#include "host/command_options.h"

namespace zov::host {

namespace {

// An action as people read it: its name and its SyncType ("nothing (6)").
std::string ActionText(int32_t syncType) {
    return std::string(kActionRows[static_cast<size_t>(ActionRowFor(syncType))].name) + " (" +
           std::to_string(syncType) + ")";
}

}  // namespace

int RunConfigure(HostRun& run, const ParsedOptions& args) {
    const GlobalOptions& options = run.Options();
    FileSystem& files = run.Files();
    const std::optional<std::string> actionName = args.Get(kActionOption);
    const ActionRow* action = actionName ? ActionRowNamed(*actionName) : nullptr;
    const bool asDefault = args.Get(kDefaultFlag);
    if (const int status = run.CheckUserFolder()) return status;
    if (asDefault && !action) return Usage("--default needs --action");

    UserActions actions;
    if (!LoadUserActions(files, options.userFolder, options.user, &actions)) {
        ErrorLine("cannot read the stored actions in '" + options.userFolder + "'");
        return 1;
    }
    int32_t chosenAction = 0;
    int32_t chosenScope = 0;
    if (action) {
        chosenAction = action->syncType;
        chosenScope = asDefault ? kScopeDefault : kScopeOnce;
    } else {
        if (!run.LoadBackend()) return 1;
        ConduitConfig config;
        std::memset(&config, 0, sizeof config);
        config.version = 1;
        config.size = sizeof config;
        config.hostWord1 = 1;
        std::snprintf(config.userName, sizeof config.userName, "%s", options.user.c_str());
        config.defaultAction = actions.defaultAction;
        config.nextAction = actions.nextAction;
        config.chosenAction = actions.nextAction;
        config.chosenScope = 0;  // the dialog writes 1 or 2 only on OK
        uint32_t size = sizeof config;
        int32_t result = run.Backend().CfgConduit(0, &config, &size);
        if (result != 0) return 1;
        if (config.chosenScope != kScopeDefault && config.chosenScope != kScopeOnce) {
            std::printf("unchanged: default %s, next %s\n", ActionText(actions.defaultAction).c_str(),
                        ActionText(actions.nextAction).c_str());
            return 0;
        }
        chosenAction = config.chosenAction;
        chosenScope = config.chosenScope;
    }
    // Stored under the desktop folder's lock into what the file holds now,
    // so that other users' runs meanwhile are kept.
    const auto choose = [&](UserActions* stored) {
        stored->nextAction = chosenAction;
        if (chosenScope == kScopeDefault) stored->defaultAction = chosenAction;
    };
    if (!UpdateUserActions(files, options.userFolder, options.user, choose, &actions)) {
        ErrorLine("cannot store the actions in '" + options.userFolder + "'");
        return 1;
    }
    std::printf("stored: default %s, next %s\n", ActionText(actions.defaultAction).c_str(),
                ActionText(actions.nextAction).c_str());
    return 0;
}

}  // namespace zov::host
