// The process-wide current instance of each platform service.
#include "platform/current_platform.h"

#include "platform/code_page.h"
#include "platform/dialog_runner.h"
#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "platform/memory_blocks.h"
#include "platform/resources.h"
#include "platform/sync_manager.h"

namespace zov {

namespace {
SyncManager* gSyncManager = nullptr;
HotSyncLog* gHotSyncLog = nullptr;
Resources* gResources = nullptr;
DialogRunner* gDialogRunner = nullptr;
MemoryBlocks* gMemoryBlocks = nullptr;
CodePage* gCodePage = nullptr;
FileSystem* gFileSystem = nullptr;
void* gModuleInstance = nullptr;

template <typename T>
T* Swap(T*& slot, T* value) {
    T* previous = slot;
    slot = value;
    return previous;
}
}  // namespace

Platform CurrentPlatform() {
    Platform platform;
    platform.syncManager = CurrentSyncManager();
    platform.log = CurrentHotSyncLog();
    platform.resources = CurrentResources();
    platform.files = CurrentFileSystem();
    platform.codePage = CurrentCodePage();
    platform.memory = CurrentMemoryBlocks();
    platform.moduleInstance = ModuleInstance();
    return platform;
}

SyncManager* CurrentSyncManager() { return gSyncManager; }
SyncManager* SetCurrentSyncManager(SyncManager* manager) { return Swap(gSyncManager, manager); }

HotSyncLog* CurrentHotSyncLog() { return gHotSyncLog; }
HotSyncLog* SetCurrentHotSyncLog(HotSyncLog* log) { return Swap(gHotSyncLog, log); }

Resources* CurrentResources() { return gResources ? gResources : DefaultResources(); }
Resources* SetCurrentResources(Resources* resources) { return Swap(gResources, resources); }

DialogRunner* CurrentDialogRunner() { return gDialogRunner; }
DialogRunner* SetCurrentDialogRunner(DialogRunner* runner) { return Swap(gDialogRunner, runner); }

MemoryBlocks* CurrentMemoryBlocks() { return gMemoryBlocks ? gMemoryBlocks : DefaultMemoryBlocks(); }
MemoryBlocks* SetCurrentMemoryBlocks(MemoryBlocks* blocks) { return Swap(gMemoryBlocks, blocks); }

CodePage* CurrentCodePage() { return gCodePage ? gCodePage : DefaultCodePage(); }
CodePage* SetCurrentCodePage(CodePage* codePage) { return Swap(gCodePage, codePage); }

FileSystem* CurrentFileSystem() { return gFileSystem ? gFileSystem : DefaultFileSystem(); }
FileSystem* SetCurrentFileSystem(FileSystem* files) { return Swap(gFileSystem, files); }

void* ModuleInstance() { return gModuleInstance; }
void SetModuleInstance(void* instance) { gModuleInstance = instance; }

}  // namespace zov
