// Installing the windows build's platform bindings.
#include "platform/win/install.h"

#include "platform/hotsync_log.h"
#include "platform/sync_manager.h"

namespace zov {

void InstallWindowsPlatform() {
    if (!CurrentSyncManager()) SetCurrentSyncManager(WindowsSyncManager());
    if (!CurrentHotSyncLog()) SetCurrentHotSyncLog(WindowsHotSyncLog());
}

}  // namespace zov
