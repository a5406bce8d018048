// The bodies of the host's commands, one file each (command_sync.cpp, ...):
// what a command does once the command table (commands.cpp) has parsed its
// options. Each returns the run's exit status: 0 when it did what was asked,
// 1 for any other outcome, 2 for a usage error, which creates and changes
// nothing; every failure is said in one line on stderr.
#pragma once

#include "host/command_line.h"
#include "host/host_run.h"

namespace zov::host {

int RunSync(HostRun& run, const ParsedOptions& args);
int RunConfigure(HostRun& run, const ParsedOptions& args);
int RunMirror(HostRun& run, const ParsedOptions& args);
int RunSample(HostRun& run, const ParsedOptions& args);
int RunChart(HostRun& run, const ParsedOptions& args);
int RunLists(HostRun& run, const ParsedOptions& args);
int RunList(HostRun& run, const ParsedOptions& args);
int RunDump(HostRun& run, const ParsedOptions& args);
int RunInfo(HostRun& run, const ParsedOptions& args);

}  // namespace zov::host
