// list: the handheld's databases and the desktop files the host knows of.
#include <cstdio>

#include "host/command_bodies.h"
#include "host/listing.h"

namespace zov::host {

int RunList(HostRun& run, const ParsedOptions&) {
    if (const int status = run.CheckHandheldFolder()) return status;
    std::fputs(FolderListing(run.Files(), run.Options().handheld, run.Options().userFolder).c_str(), stdout);
    return 0;
}

}  // namespace zov::host
