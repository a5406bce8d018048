// Compiled by tests/compile/expect_compile.cmake, never linked: each
// ZOV_CASE makes one object that keeps a pointer to the Platform it is
// given. With ZOV_TEMPORARY_CONTEXT 1 the context is a temporary, which
// must not compile; with 0 it is an lvalue, which must, so that the refusal
// is the constructor's and not a fault of the snippet.
#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "platform/host_records.h"
#include "platform/platform.h"
#include "platform/sync_types.h"
#include "stores/archive_store.h"
#include "stores/backup_store.h"
#include "stores/desktop_store.h"
#include "stores/handheld_store.h"
#include "stores/run_marker.h"
#include "stores/text_buffer.h"

namespace zov {

Platform MakeContext();

void KeepContext(const Platform& lvalue) {
#if ZOV_TEMPORARY_CONTEXT
#define ZOV_CONTEXT MakeContext()
    (void)lvalue;
#else
#define ZOV_CONTEXT lvalue
#endif
    const RecordDescriptor raw = {};
#if ZOV_CASE == 1
    SyncRecord kept(ZOV_CONTEXT);
#elif ZOV_CASE == 2
    SyncRecord kept(ZOV_CONTEXT, raw);
#elif ZOV_CASE == 3
    CategoryEntry kept(ZOV_CONTEXT);
#elif ZOV_CASE == 4
    CategoryTable kept(ZOV_CONTEXT);
#elif ZOV_CASE == 5
    ConduitLog kept(ZOV_CONTEXT, nullptr, "ZOVDiet");
#elif ZOV_CASE == 6
    RunMarker kept(ZOV_CONTEXT, "GenericDB.DAT", "folder\\");
#elif ZOV_CASE == 7
    TextBuffer kept(ZOV_CONTEXT);
#elif ZOV_CASE == 8
    TextBuffer kept(ZOV_CONTEXT, "text");
#elif ZOV_CASE == 9
    TextBuffer kept(ZOV_CONTEXT, 300);
#elif ZOV_CASE == 10
    HandheldStore kept(ZOV_CONTEXT, nullptr, 3, "MemoDB", 0, 0, 0, 0, 0, kFastSync);
#elif ZOV_CASE == 11
    DesktopStore kept(ZOV_CONTEXT, nullptr, 3, "MemoDB", "GenericDB.DAT", "folder\\", kFastSync);
#elif ZOV_CASE == 12
    BackupStore kept(ZOV_CONTEXT, nullptr, 3, "MemoDB", "GenericDB.DAT", "folder\\", kFastSync);
#elif ZOV_CASE == 13
    ArchiveStore kept(ZOV_CONTEXT, nullptr, 3, "MemoDB", "Business", "folder\\");
#else
#error unknown ZOV_CASE
#endif
    (void)kept;
    (void)raw;
}

}  // namespace zov
