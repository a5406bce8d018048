#include "host/win/standin_control.h"

#include "host/win/dll_symbols.h"

#include <utility>

namespace zov::host {

namespace {

// The observer the stand-in calls through ForwardRecords.
HostBackend::RecordObserver gRecordObserver;

void ZOV_CDECL ForwardRecords(const char* database, uint32_t done, uint32_t total) {
    if (gRecordObserver) gRecordObserver(database, done, total);
}

}  // namespace

void StandInControl::ObserveRecords(HostBackend::RecordObserver observer) {
    gRecordObserver = std::move(observer);
    if (observeRecords_) observeRecords_(gRecordObserver ? ForwardRecords : nullptr);
}

bool StandInControl::Load(std::string* error) {
    sync20_ = LoadLibraryA("SYNC20.dll");
    hslog20_ = LoadLibraryA("HSLOG20.dll");
    if (!sync20_ || !hslog20_) {
        *error = std::string("cannot load ") + (sync20_ ? "HSLOG20.dll" : "SYNC20.dll");
        return false;
    }
    struct Lookup {
        HMODULE module;
        const char* name;
        bool found;
    };
    const Lookup lookups[] = {
        {sync20_, "ZovHandheldAttach", ResolveExport(sync20_, "ZovHandheldAttach", &attach_)},
        {sync20_, "ZovHandheldBeginSession", ResolveExport(sync20_, "ZovHandheldBeginSession", &beginSession_)},
        {sync20_, "ZovHandheldEndSession", ResolveExport(sync20_, "ZovHandheldEndSession", &endSession_)},
        {sync20_, "ZovHandheldSessionFailure",
         ResolveExport(sync20_, "ZovHandheldSessionFailure", &sessionFailure_)},
        {sync20_, "ZovHandheldCallCount", ResolveExport(sync20_, "ZovHandheldCallCount", &callCount_)},
        {sync20_, "ZovHandheldCalledOp", ResolveExport(sync20_, "ZovHandheldCalledOp", &calledOp_)},
        {sync20_, "ZovHandheldResetCounters",
         ResolveExport(sync20_, "ZovHandheldResetCounters", &resetCounters_)},
        {sync20_, "ZovHandheldObserveRecords",
         ResolveExport(sync20_, "ZovHandheldObserveRecords", &observeRecords_)},
        {hslog20_, "ZovLogEntryCount", ResolveExport(hslog20_, "ZovLogEntryCount", &logEntryCount_)},
        {hslog20_, "ZovLogEntry", ResolveExport(hslog20_, "ZovLogEntry", &logEntry_)},
        {hslog20_, "ZovLogClear", ResolveExport(hslog20_, "ZovLogClear", &logClear_)},
        {hslog20_, "ZovLogSetState", ResolveExport(hslog20_, "ZovLogSetState", &logSetState_)},
    };
    for (const Lookup& lookup : lookups) {
        if (lookup.found) continue;
        *error = std::string(lookup.module == sync20_ ? "SYNC20.dll" : "HSLOG20.dll") +
                 " has no control export " + lookup.name;
        return false;
    }
    if (gRecordObserver) observeRecords_(ForwardRecords);
    return true;
}

bool StandInControl::Attach(const std::string& folder) {
    if (attach_(folder.c_str()) != 0) return false;
    resetCounters_();
    logClear_();
    return true;
}

bool StandInControl::BeginSession(bool wait) const { return beginSession_(wait ? 0 : 1) == 0; }

std::vector<HandheldFailure> StandInControl::EndSession() const {
    std::vector<HandheldFailure> failures;
    const int32_t count = endSession_();
    for (int32_t i = 0; i < count; ++i) {
        char database[64];
        char reason[2048];
        if (sessionFailure_(i, database, sizeof database, reason, sizeof reason) == 0)
            failures.push_back(HandheldFailure{database, reason});
    }
    return failures;
}

std::vector<std::pair<std::string, uint32_t>> StandInControl::CalledOperations() const {
    std::vector<std::pair<std::string, uint32_t>> operations;
    char name[256];
    uint32_t count = 0;
    for (int32_t i = 0; calledOp_(i, name, sizeof name, &count) == 0; ++i) operations.emplace_back(name, count);
    return operations;
}

uint32_t StandInControl::CallCount(handheld::SimOp op) const { return callCount_(static_cast<int32_t>(op)); }

// An entry's text is cut to the buffer, so a text that fills the buffer is
// read again with a larger one.
std::vector<LogEntry> StandInControl::LogEntries() const {
    std::vector<LogEntry> entries;
    int32_t count = logEntryCount_();
    for (int32_t i = 0; i < count; ++i) {
        std::string text(1024, '\0');
        int32_t activity = 0;
        for (;;) {
            if (logEntry_(i, &text[0], static_cast<int32_t>(text.size()), &activity) != 0) {
                text.clear();
                break;
            }
            size_t length = text.find('\0');
            if (length == std::string::npos) length = text.size();
            if (length + 1 < text.size() || text.size() >= (1u << 24)) {
                text.resize(length);
                break;
            }
            text.assign(text.size() * 2, '\0');
        }
        entries.push_back(LogEntry{text, activity});
    }
    return entries;
}

void StandInControl::ClearLog() const { logClear_(); }

void StandInControl::SetLogState(uint16_t state) const { logSetState_(state); }

}  // namespace zov::host
