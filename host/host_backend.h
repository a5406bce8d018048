// What the host drives: the conduit's six exports and the simulated
// handheld behind them. zovsync links both in; zovhost.exe loads
// ZOVDietConduit.dll as the desktop host does and reaches the stand-in
// SYNC20.dll and HSLOG20.dll through their control interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_records.h"
#include "platform/platform.h"

namespace zov::host {

struct LogEntry {
    std::string text;
    int32_t activity;
};

// A change the handheld could not make in a run: the database and what
// happened (a clause naming the reason and what was kept).
struct HandheldFailure {
    std::string database;
    std::string reason;
};

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // Loads the conduit and the handheld; false with *error set on failure.
    virtual bool Load(std::string* error) = 0;
    // Serves `folder` (a path in this program's own form) as the handheld.
    virtual bool AttachHandheld(const std::string& folder, std::string* error) = 0;
    // Begins the run's session on the attached handheld: the exclusive
    // lock on its folder, waiting for a run elsewhere that holds it, or
    // with `wait` false failing at once. False when the lock cannot be had.
    virtual bool BeginHandheldSession(bool wait) = 0;
    // Ends the session (the handheld settles what it deferred and releases
    // its folder): what it could not write back or remove.
    virtual std::vector<HandheldFailure> EndHandheldSession() = 0;
    // A folder path as the conduit's host form wants it (zovhost.exe under
    // Wine: "Z:\..."); without a trailing separator.
    virtual std::string HostPath(const std::string& folder) = 0;

    virtual int32_t OpenConduit(void* first, SyncSettings* settings) = 0;
    virtual int32_t GetConduitName(char* buffer, int32_t size) = 0;
    virtual int32_t GetConduitVersion() = 0;
    virtual int32_t GetConduitInfo(int32_t infoType, void* input, void* output, uint32_t* outputSize) = 0;
    virtual int32_t ConfigureConduit(LegacyConfigRecord* record) = 0;
    virtual int32_t CfgConduit(int32_t configType, void* config, uint32_t* configSize) = 0;

    // The Sync Manager operations called since the handheld was attached,
    // with their counts, in a fixed order.
    virtual std::vector<std::pair<std::string, uint32_t>> CalledOperations() = 0;
    // The HotSync log entries added since the handheld was attached.
    virtual std::vector<LogEntry> LogEntries() = 0;

    // Called after every record the handheld reads or writes (the
    // database, the records done, its record count or 0), for the
    // progress line; empty stops it. Set before or after the attach.
    using RecordObserver = std::function<void(const std::string& database, uint32_t done, uint32_t total)>;
    virtual void ObserveRecords(RecordObserver observer) = 0;

    // The platform for the system's code the host runs itself, which no
    // export reaches (mirror's plain RecordSyncer, the chart): the build's
    // defaults with the attached handheld as its Sync Manager and the log.
    // zovhost.exe reaches the stand-ins there through the same imports as
    // the conduit. After AttachHandheld.
    virtual Platform SystemPlatform() = 0;

    // The files the system and the handheld wrote in this run through the
    // file layer the backend handed them (paths in this program's own
    // form), for the changed line. None where that layer is not the
    // host's (zovhost.exe: the DLL has its own); the files' metadata then
    // tells alone.
    virtual std::vector<std::string> FilesWritten() { return {}; }
};

// The build's backend: linked-in for zovsync, DLL-loading for zovhost.exe,
// on `platform` (which must outlive it): zovsync's conduit and handheld work
// on its files, the system the host runs itself (SystemPlatform) on all of
// it. zovhost.exe's DLLs keep their own files.
std::unique_ptr<HostBackend> MakeHostBackend(const Platform& platform);

// The name the program gives itself in its help and error lines:
// "zovsync" or "zovhost".
const char* ProgramName();

// Sends standard output to the null device from now on (--quiet); false
// when that cannot be opened.
bool DiscardStandardOutput();

}  // namespace zov::host
