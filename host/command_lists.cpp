// lists export | restore: the handheld's food and exercise lists as the
// files a load reads, or the lists the last load replaced put back.
#include "host/command_bodies.h"
#include "host/command_options.h"
#include "host/desktop_files.h"
#include "host/list_files.h"
#include "loaders/list_loader.h"

namespace zov::host {

int RunLists(HostRun& run, const ParsedOptions& args) {
    const GlobalOptions& options = run.Options();
    const std::string action = args.operands[0];
    const std::optional<std::string> outFolder = args.Get(kListsOutOption);
    const bool force = args.Get(kListsForceFlag);
    if (action != "export" && action != "restore") return Usage("lists needs export or restore, not '" + action + "'");
    if (action == "restore" && (outFolder || force)) return Usage("lists restore takes no --out or --force");
    if (const int status = run.CheckHandheldFolder()) return status;
    if (const int status = run.CheckUserFolder()) return status;
    FileSystem& files = run.Files();
    if (action == "restore") return RestoreLists(files, options.handheld, options.userFolder, ErrorLine);
    const std::string out = outFolder ? *outFolder : DesktopPath(options.userFolder, kListFolderName);
    if (outFolder && !run.IsFolder(out)) return Usage("folder not found: '" + out + "'");
    return ExportLists(files, options.handheld, out, force, ErrorLine);
}

}  // namespace zov::host
