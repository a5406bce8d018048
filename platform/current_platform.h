// The process-wide current instance of each platform service, for the
// system's edges only: the exports (which the host calls with nothing but
// its own records), the DLL's attach, the host and the test fixtures. They
// install what they have here and build one Platform from it; everything
// below them receives that Platform and never looks here.
#pragma once

#include "platform/platform.h"

namespace zov {

class DialogRunner;

// The Platform of the current instances: the Sync Manager, log, dialog
// runner and module instance as installed, the build's defaults for every
// service nothing was installed for.
Platform CurrentPlatform();

// Each Set* installs its service (not owned; null uninstalls it, or restores
// the build's default where there is one) and returns the previous one.
SyncManager* CurrentSyncManager();  // null until one is installed
SyncManager* SetCurrentSyncManager(SyncManager* manager);
HotSyncLog* CurrentHotSyncLog();  // null until one is installed
HotSyncLog* SetCurrentHotSyncLog(HotSyncLog* log);
Resources* CurrentResources();  // never null
Resources* SetCurrentResources(Resources* resources);
MemoryBlocks* CurrentMemoryBlocks();  // never null
MemoryBlocks* SetCurrentMemoryBlocks(MemoryBlocks* blocks);
CodePage* CurrentCodePage();  // never null
CodePage* SetCurrentCodePage(CodePage* codePage);
FileSystem* CurrentFileSystem();  // never null
FileSystem* SetCurrentFileSystem(FileSystem* files);
// Null means no dialog can be shown.
DialogRunner* CurrentDialogRunner();
DialogRunner* SetCurrentDialogRunner(DialogRunner* runner);

// The module instance the library recorded at its first process attach
// (null in the native build).
void* ModuleInstance();
void SetModuleInstance(void* instance);

}  // namespace zov
