// The control interface of our stand-in SYNC20.dll and HSLOG20.dll
// (handheld/control_api.h), reached at run time through the modules the
// conduit imports: zovhost.exe and the Wine tests use it to attach a handheld
// folder, read the call counters and read the log back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "handheld/sim_handheld.h"  // SimOp
#include "host/host_backend.h"  // LogEntry
#include "platform/sync20_api.h"  // ZOV_CDECL

namespace zov::host {

class StandInControl {
public:
    // Loads SYNC20.dll and HSLOG20.dll by their plain names, so that a
    // process that already has them (through the conduit's imports) gets
    // those very modules, and looks up the control interface. False, with
    // *error set, when a module or an export is missing (the real platform
    // DLLs have no control interface).
    bool Load(std::string* error);

    // Serves `folder` (a Windows path) as the handheld; the counters and the
    // log start anew.
    bool Attach(const std::string& folder);

    // The run's session on the handheld (ZovHandheldBeginSession and
    // ZovHandheldEndSession): false when the folder's lock cannot be had;
    // the changes the handheld could not make.
    bool BeginSession(bool wait) const;
    std::vector<HandheldFailure> EndSession() const;

    std::vector<std::pair<std::string, uint32_t>> CalledOperations() const;
    uint32_t CallCount(handheld::SimOp op) const;
    std::vector<LogEntry> LogEntries() const;
    void ClearLog() const;
    void SetLogState(uint16_t state) const;
    // The handheld's record observer (HostBackend::ObserveRecords); one per
    // process, as the stand-in is.
    void ObserveRecords(HostBackend::RecordObserver observer);

private:
    HMODULE sync20_ = nullptr;
    HMODULE hslog20_ = nullptr;

    int32_t(ZOV_CDECL* attach_)(const char*) = nullptr;
    int32_t(ZOV_CDECL* beginSession_)(int32_t) = nullptr;
    int32_t(ZOV_CDECL* endSession_)() = nullptr;
    int32_t(ZOV_CDECL* sessionFailure_)(int32_t, char*, int32_t, char*, int32_t) = nullptr;
    uint32_t(ZOV_CDECL* callCount_)(int32_t) = nullptr;
    int32_t(ZOV_CDECL* calledOp_)(int32_t, char*, int32_t, uint32_t*) = nullptr;
    void(ZOV_CDECL* resetCounters_)() = nullptr;
    int32_t(ZOV_CDECL* logEntryCount_)() = nullptr;
    int32_t(ZOV_CDECL* logEntry_)(int32_t, char*, int32_t, int32_t*) = nullptr;
    void(ZOV_CDECL* logClear_)() = nullptr;
    void(ZOV_CDECL* logSetState_)(uint16_t) = nullptr;
    void(ZOV_CDECL* observeRecords_)(void(ZOV_CDECL*)(const char*, uint32_t, uint32_t)) = nullptr;
};

}  // namespace zov::host
