// sync: one synchronisation through the conduit's OpenConduit, as the
// desktop host runs it, with the action given or the user's stored next one.
#include <cstdio>
#include <cstring>

#include "conduit/action_dialog_model.h"
#include "handheld/card_folder.h"
#include "host/action_store.h"
#include "host/command_bodies.h"
#include "host/command_options.h"
#include "host/desktop_files.h"
#include "host/list_files.h"
#include "host/sample_lists.h"
#include "host/suggestions.h"

namespace zov::host {

namespace {

// What the progress line calls a synchronisation of `syncType`.
std::string ActionName(int32_t syncType) {
    return "sync (" + std::string(kActionRows[static_cast<size_t>(ActionRowFor(syncType))].name) + ")";
}

// What a synchronisation of `syncType` needs and does not find, for the
// line that fails the run ("" when nothing is missing): the diary for the
// report, the list files for a load. The conduit itself skips these in
// silence.
std::string MissingForSync(HostRun& run, int32_t syncType) {
    FileSystem& files = run.Files();
    const GlobalOptions& options = run.Options();
    if (syncType == kFastSync || syncType == kSlowSync) {
        if (!handheld::DatabaseFiles(files, options.handheld, kDiaryName).empty()) return "";
        return "no diary " + std::string(kDiaryName) + " in the handheld folder '" + options.handheld +
               "', so no report was written" +
               DidYouMean(kDiaryName, HandheldDatabaseNames(files, options.handheld));
    }
    if (syncType == kCopyToHandheld) {
        std::vector<std::string> missing;
        for (const std::string& path : SampleListPaths(options.userFolder)) {
            if (!files.FileExists(path.c_str())) missing.push_back("'" + path + "'");
        }
        if (missing.size() == 2) return "no lists to load: " + missing[0] + " and " + missing[1] + " are missing";
        if (missing.size() == 1) return "no list to load from " + missing[0] + ", which is missing";
    }
    if (syncType == kCopyToDesktop)
        return "nothing copied: the conduit has no copy to the desktop (action desktop, 2); the report is "
               "sync --type report";
    return "";
}

}  // namespace

int RunSync(HostRun& run, const ParsedOptions& args) {
    const std::optional<int32_t> type = args.Get(kSyncTypeOption);
    const bool stats = args.Get(kStatsFlag);
    const bool wait = !args.Get(kNoWaitFlag);
    const GlobalOptions& options = run.Options();
    FileSystem& files = run.Files();
    HostBackend& backend = run.Backend();
    if (const int status = run.CheckHandheldFolder()) return status;
    if (const int status = run.CheckUserFolder()) return status;

    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    std::string folder = backend.HostPath(options.userFolder) + "\\";
    if (folder.size() >= sizeof settings.userFolder)
        return Usage("user folder path too long: '" + options.userFolder + "'");
    std::memcpy(settings.userFolder, folder.c_str(), folder.size() + 1);

    UserActions actions;
    if (!LoadUserActions(files, options.userFolder, options.user, &actions)) {
        ErrorLine("cannot read the stored actions in '" + options.userFolder + "'");
        return 1;
    }
    settings.syncType = type.value_or(actions.nextAction);

    if (!run.LoadBackend()) return 1;
    if (!run.AttachHandheld()) return 1;
    // The desktop folder's leftovers go before the handheld's lock is
    // taken: a run holds one folder's lock at a time while it cleans, so
    // that another run refused the handheld never waits on this one's
    // desktop folder.
    if (const std::unique_ptr<FileLock> lock = LockDesktopFolder(files, options.userFolder))
        run.RemoveLeftoversIn("desktop", options.userFolder, options.userFolder);
    const bool onlyReads = settings.syncType != kCopyToHandheld;
    if (!run.BeginHandheldSession(wait, onlyReads)) return 1;
    run.RemoveLeftoversIn("handheld", options.handheld, options.handheld);
    // A load replaces the lists wholesale: the ones it replaces are kept.
    const bool loadsLists = settings.syncType == kCopyToHandheld;
    const ListBackup backup = loadsLists ? ListBackup::Before(files, options.handheld) : ListBackup();

    const std::string missing = MissingForSync(run, settings.syncType);
    int hostContext = 0;  // the conduit only tests the first argument against null
    const int32_t result = WithProgress(backend, ActionName(settings.syncType),
                                        [&] { return backend.OpenConduit(&hostContext, &settings); });
    const std::vector<HandheldFailure> failures = backend.EndHandheldSession();

    std::string failure = missing;
    if (result != 0 && failure.empty())
        failure = "the conduit failed with code " + std::to_string(result);
    bool ok = backup.Keep(files, options.userFolder, ErrorLine);
    ok = run.FinishRun(failures, settings.userFolder, failure, true) && ok;
    if (stats) {
        for (const auto& [name, count] : backend.CalledOperations())
            std::printf("stat %s %u\n", name.c_str(), count);
    }
    // As the desktop host does: a run that used the stored next action
    // returns it to the default.
    if (!type && actions.nextAction != actions.defaultAction &&
        !UpdateUserActions(files, options.userFolder, options.user,
                           [](UserActions* stored) { stored->nextAction = stored->defaultAction; })) {
        ErrorLine("cannot store the actions in '" + options.userFolder + "'");
        ok = false;
    }
    return ok ? 0 : 1;
}

}  // namespace zov::host
