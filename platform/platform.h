// Platform: the context through which the system reaches everything outside
// its own code. One small struct of non-owning pointers, built once at the
// system's edges (the exports, the host, test fixtures) and handed down to
// whatever needs the platform; nothing below the edges looks a service up.
//
// Decorators wrap one service and are handed down the same way: copy the
// context, point the member at the decorator, and pass the copy on, e.g.
//
//     RecordReadCache cache(platform.syncManager);
//     Platform run = platform;
//     run.syncManager = &cache;
//     ReportWriter(run).CopyReportToDesktop(settings);
//
// Every service must outlive every object it was handed to. The long-lived
// owners (the synchronizers, the report and chart writers, the loader) keep
// a copy of the context. The objects they make (records, categories, stores,
// the log, text buffers, run markers) keep a pointer to the owner's copy,
// and their constructors refuse a temporary context: one that would be gone
// before them does not compile.
#pragma once

namespace zov {

class CodePage;
class FileSystem;
class HotSyncLog;
class MemoryBlocks;
class Resources;
class SyncManager;

struct Platform {
    // The handheld. Null when none is attached; below the edges it is
    // reached through HandheldOf (platform/no_handheld.h), which gives the
    // handheld on which nothing exists then.
    SyncManager* syncManager = nullptr;
    // The user's HotSync log. Null: entries go nowhere.
    HotSyncLog* log = nullptr;
    // Strings by id and the module's file name. Never null.
    Resources* resources = nullptr;
    // Files in the host's path form, text files. Never null.
    FileSystem* files = nullptr;
    // The ANSI code page of the text operations. Never null.
    CodePage* codePage = nullptr;
    // Movable memory blocks of TextBuffer. Never null.
    MemoryBlocks* memory = nullptr;
    // The library's module instance, recorded at its first process attach,
    // source of every resource (null in the native build).
    void* moduleInstance = nullptr;
};

// The build's own resources, files, code page and memory blocks, with no
// Sync Manager, no log and no module instance. An edge starts from this and
// sets what it has.
Platform DefaultPlatform();

}  // namespace zov
