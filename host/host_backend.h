// What the host drives: the conduit's six exports and the simulated
// handheld behind them. zovsync links both in; zovhost.exe loads
// ZOVDietConduit.dll as the desktop host does and reaches the stand-in
// SYNC20.dll and HSLOG20.dll through their control interface.
#pragma once

#include <cstdint>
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

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // Loads the conduit and the handheld; false with *error set on failure.
    virtual bool Load(std::string* error) = 0;
    // Serves `folder` (a path in this program's own form) as the handheld.
    virtual bool AttachHandheld(const std::string& folder, std::string* error) = 0;
    // A folder path as the conduit's host form wants it (zovhost.exe under
    // Wine: "Z:\..."); without a trailing separator.
    virtual std::string HostPath(const std::string& folder) = 0;

    virtual int32_t OpenConduit(void* first, SyncSettings* settings) = 0;
    virtual int32_t GetConduitName(char* buffer, int32_t size) = 0;
    virtual int32_t GetConduitVersion() = 0;
    virtual int32_t GetConduitInfo(int32_t infoType, void* input, void* output, uint32_t* outputSize) = 0;
    virtual int32_t ConfigureConduit(LegacyConfigRecord* record) = 0;
    virtual int32_t CfgConduit(int32_t configType, void* config, uint32_t* configSize) = 0;

    // The platform a plain RecordSyncer runs on in this program (mirror,
    // which no export reaches): the system linked into the host, reaching
    // the same handheld and log as the conduit. After AttachHandheld.
    virtual Platform SystemPlatform() = 0;

    // The Sync Manager operations called since the handheld was attached,
    // with their counts, in a fixed order.
    virtual std::vector<std::pair<std::string, uint32_t>> CalledOperations() = 0;
    // The HotSync log entries added since the handheld was attached.
    virtual std::vector<LogEntry> LogEntries() = 0;
};

// The build's backend: linked-in for zovsync, DLL-loading for zovhost.exe.
std::unique_ptr<HostBackend> MakeHostBackend();

}  // namespace zov::host
