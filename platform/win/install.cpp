// Installing the windows build's platform bindings.
#include "platform/win/install.h"

#include "platform/current_platform.h"

namespace zov {

void InstallWindowsPlatform() {
    if (!CurrentSyncManager()) SetCurrentSyncManager(WindowsSyncManager());
    if (!CurrentHotSyncLog()) SetCurrentHotSyncLog(WindowsHotSyncLog());
}

}  // namespace zov
