// The process-wide current instance of each platform service.
#include <cstdarg>

#include "platform/c_locale_format.h"
#include "platform/code_page.h"
#include "platform/dialog_runner.h"
#include "platform/hotsync_log.h"
#include "platform/memory_blocks.h"
#include "platform/resources.h"
#include "platform/sync_manager.h"

namespace zov {

// The build's own bindings.
Resources* DefaultResources();
MemoryBlocks* DefaultMemoryBlocks();
CodePage* DefaultCodePage();

namespace {
SyncManager* gSyncManager = nullptr;
HotSyncLog* gHotSyncLog = nullptr;
Resources* gResources = nullptr;
DialogRunner* gDialogRunner = nullptr;
MemoryBlocks* gMemoryBlocks = nullptr;
CodePage* gCodePage = nullptr;
void* gModuleInstance = nullptr;

template <typename T>
T* Swap(T*& slot, T* value) {
    T* previous = slot;
    slot = value;
    return previous;
}
}  // namespace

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

void* ModuleInstance() { return gModuleInstance; }
void SetModuleInstance(void* instance) { gModuleInstance = instance; }

void HotSyncLog::AddFormattedEntry(int32_t activity, const char* format, ...) {
    char text[kMaxFormatted];
    va_list args;
    va_start(args, format);
    int written = FormatCArgs(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) text[0] = '\0';
    AddFormattedText(activity, text);
}

}  // namespace zov
