// The host's command line:
//   zovsync [--handheld DIR] [--user-folder DIR] [--user NAME] COMMAND [OPTIONS]
// with the commands of the table in commands.cpp (`zovsync --help` lists
// them). Exit status 0 when the run did what was asked (and for --help and
// --version), 1 for any other outcome, 2 for a usage error (nothing is then
// created or changed); a failure says why in one line on stderr.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zov::host {

// One run of the host with the arguments after the program's name, on
// `platform`, which main builds from the build's defaults. The host's
// checks and its own files (the folders, the stored actions, HotSync.log),
// the handheld and the system the host runs itself go through its files,
// and so does zovsync's linked-in conduit (zovhost.exe's DLLs have their
// own). The changed line, the desktop files `list` shows and the folders
// `sample` makes are looked at on the disk itself.
int RunHost(const Platform& platform, const std::vector<std::string>& args);

// The manual page zovsync(1) of this version, from the command table.
std::string HostManPage(const std::string& version);

// The bash completion of zovsync, from the command table.
std::string HostCompletion();

}  // namespace zov::host
