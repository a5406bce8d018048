#include "host/host_run.h"

#include <cstdio>
#include <utility>

#include "handheld/card_folder.h"
#include "host/desktop_files.h"
#include "host/display_text.h"
#include "platform/hotsync_log.h"

namespace zov::host {

void ErrorLine(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), EscapeControls(message).c_str());
}

int Usage(const std::string& message) {
    ErrorLine(message);
    return 2;
}

HostRun::HostRun(const Platform& platform, const GlobalOptions& options, std::unique_ptr<HostBackend> backend)
    : platform_(platform), options_(options), backend_(std::move(backend)) {}

bool HostRun::IsFolder(const std::string& path) const { return platform_.files->FolderExists(path.c_str()); }

int HostRun::CheckHandheldFolder() const {
    return IsFolder(options_.handheld) ? 0 : Usage("handheld folder not found: '" + options_.handheld + "'");
}

int HostRun::CheckUserFolder() const {
    return IsFolder(options_.userFolder) ? 0 : Usage("user folder not found: '" + options_.userFolder + "'");
}

bool HostRun::LoadBackend() {
    std::string error;
    if (backend_->Load(&error)) return true;
    ErrorLine(error);
    return false;
}

bool HostRun::AttachHandheld() {
    std::string error;
    if (backend_->AttachHandheld(options_.handheld, &error)) return true;
    ErrorLine(error);
    return false;
}

void HostRun::RemoveLeftoversIn(const char* label, const std::string& root, const std::string& folder) {
    std::string relative = std::filesystem::path(folder).lexically_relative(root).generic_string();
    relative = relative.empty() || relative == "." ? "" : relative + "/";
    for (const std::string& name : RemoveLeftovers(Files(), folder.c_str()))
        removedLeftovers_.push_back(std::string(label) + "/" + relative + name);
}

bool HostRun::BeginHandheldSession(bool wait, bool onlyReads) {
    if (backend_->BeginHandheldSession(false)) return true;
    const std::string lockPath = handheld::JoinPath(options_.handheld, handheld::kCardLockFileName);
    const bool writable = CanWriteLockFile(Files(), lockPath);
    if (onlyReads && !writable) return true;
    if (wait && writable &&
        TakeSayingSo([this](bool block) { return backend_->BeginHandheldSession(block); },
                     "the handheld folder '" + options_.handheld + "'"))
        return true;
    if (!writable)
        ErrorLine("cannot lock the handheld folder '" + options_.handheld +
                  "': its lock file cannot be written there (is the folder read-only?)");
    else
        ErrorLine(wait ? "cannot lock the handheld folder '" + options_.handheld + "'"
                       : "the handheld folder '" + options_.handheld + "' is in use by another synchronisation");
    return false;
}

bool HostRun::FinishRun(const std::vector<HandheldFailure>& failures, const std::string& conduitFolder,
                        const std::string& failure, bool loggedFailuresFail) {
    std::vector<LogEntry> entries;
    std::string loggedFailure;
    for (LogEntry entry : backend_->LogEntries()) {
        if (entry.text.empty() && !options_.verbose) continue;
        entry.text = EscapeControls(WithOneSeparator(entry.text, conduitFolder, kSeparator));
        std::printf("log %d %s\n", entry.activity, entry.text.c_str());
        if (entry.activity == kActivityFailure && loggedFailure.empty()) loggedFailure = entry.text;
        entries.push_back(entry);
    }
    bool ok = failures.empty() && failure.empty() && !(loggedFailuresFail && !loggedFailure.empty());
    for (const HandheldFailure& lost : failures) {
        const std::string line = "handheld database " + lost.database + ": " + lost.reason;
        ErrorLine(line);
        entries.push_back(LogEntry{EscapeControls(line), kActivityFailure});
    }
    if (!failure.empty()) {
        ErrorLine(failure);
        entries.push_back(LogEntry{EscapeControls(failure), kActivityFailure});
    } else if (loggedFailuresFail && failures.empty() && !loggedFailure.empty()) {
        ErrorLine(loggedFailure);
    }
    std::fflush(stdout);
    std::string error;
    if (AppendHotSyncLog(Files(), options_.userFolder, options_.runHeader, entries, &error)) return ok;
    ErrorLine(error);
    return false;
}

}  // namespace zov::host
