// The windows build's platform: the bindings to SYNC20.dll and HSLOG20.dll
// and installing them as the process's current instances.
#pragma once

namespace zov {

class SyncManager;
class HotSyncLog;

// The SyncManager that forwards every operation to the SYNC20.dll imports.
SyncManager* WindowsSyncManager();
// The HotSyncLog that forwards to the HSLOG20.dll imports.
HotSyncLog* WindowsHotSyncLog();

// Makes the bindings the current SyncManager and HotSyncLog, each only when
// none is set yet (a test or host that installed its own keeps it).
void InstallWindowsPlatform();

}  // namespace zov
