// The HotSyncLog of the windows build, over the HSLOG20.dll imports.
#include "platform/hotsync_log.h"
#include "platform/hslog20_api.h"
#include "platform/win/install.h"

namespace zov {
namespace {

class Hslog20HotSyncLog : public HotSyncLog {
public:
    void AddEntry(const char* text, int32_t activity) override { LogAddEntry(text, activity, 0); }

    // The text is already formatted by HotSyncLog::AddFormattedEntry; it goes
    // through "%s" so that the log's own formatter never interprets it and
    // both builds log the same text.
    void AddFormattedText(int32_t activity, const char* text) override {
        LogAddFormattedEntry(activity, 0, "%s", text);
    }

    uint16_t GetState() override { return LogTestState(); }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
Hslog20HotSyncLog gHotSyncLog;

}  // namespace

HotSyncLog* WindowsHotSyncLog() { return &gHotSyncLog; }

}  // namespace zov
