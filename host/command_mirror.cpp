// mirror: the generic two-way synchronizer for one handheld database, a
// plain RecordSyncer with the conduit's options, run on the system linked
// into this program, on the database's own desktop files.
#include "handheld/card_folder.h"
#include "host/command_bodies.h"
#include "host/command_options.h"
#include "host/desktop_files.h"
#include "host/mirror_settings.h"
#include "sync/record_syncer.h"

namespace zov::host {

int RunMirror(HostRun& run, const ParsedOptions& args) {
    const GlobalOptions& options = run.Options();
    HostBackend& backend = run.Backend();
    MirrorRequest request;
    request.database = args.operands[0];
    request.syncType = args.Get(kMirrorTypeOption).value_or(0);
    request.localName = args.Get(kLocalOption).value_or("");
    request.sideSelector = args.Get(kSideOption).value_or(0);
    if (!handheld::IsValidDatabaseName(request.database))
        return Usage("bad database name '" + request.database + "' (1 to 31 bytes)");
    if (const int status = run.CheckHandheldFolder()) return status;
    if (const int status = run.CheckUserFolder()) return status;

    // The desktop and handheld files as this program sees them, for the
    // checks around the run.
    const Platform& local = run.HostPlatform();
    FileSystem& files = run.Files();
    std::string error;
    MirrorPlan plan;
    if (!PlanMirror(local, options.handheld, backend.HostPath(options.userFolder), request, &plan, &error))
        return Usage(error);
    if (!run.AttachHandheld()) return 1;
    if (!run.BeginHandheldSession(true)) return 1;
    run.RemoveLeftoversIn("handheld", options.handheld, options.handheld);
    const Platform platform = backend.SystemPlatform();
    std::string failure;
    {
        // The desktop file is read and rewritten under its folder's lock, so
        // that runs from other handheld folders into the same desktop folder
        // wait for each other instead of losing each other's records. The
        // sides are checked under it too; a database's own folder is made
        // only for a run that goes ahead.
        std::unique_ptr<FileLock> lock;
        if (plan.folderExists) lock = LockDesktopFolder(files, plan.folder);
        if (!CheckMirrorSides(local, options.handheld, request, &plan, &error)) {
            lock.reset();
            backend.EndHandheldSession();
            ErrorLine(error);
            return 1;
        }
        if (!plan.folderExists && files.CreateFolder(plan.folder.c_str()))
            lock = LockDesktopFolder(files, plan.folder);
        if (!files.FolderExists(plan.folder.c_str())) {
            failure = "cannot create the desktop folder '" + plan.folder + "'";
        } else if (!lock) {
            failure = "cannot lock the desktop folder '" + plan.folder +
                      "': its lock file cannot be created there (is the folder read-only?)";
        } else {
            run.RemoveLeftoversIn("desktop", options.userFolder, plan.folder);
            RecordSyncer syncer(platform, &plan.settings, 3);
            const int32_t result = syncer.Perform();
            if (result != 0) failure = MirrorFailureReason(local, result, plan, options.handheld, request.database);
        }
    }
    const std::vector<HandheldFailure> failures = backend.EndHandheldSession();
    return run.FinishRun(failures, plan.settings.userFolder, failure) ? 0 : 1;
}

}  // namespace zov::host
