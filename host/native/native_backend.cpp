// zovsync's backend: the conduit linked in, driven against the simulated
// handheld and log installed as the platform's current instances.
#include <memory>
#include <utility>

#include "conduit/exports.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "host/host_backend.h"
#include "host/native/terminal_dialog.h"
#include "host/write_recorder.h"
#include "platform/current_platform.h"

namespace zov::host {

namespace {

class NativeBackend : public HostBackend {
public:
    explicit NativeBackend(const Platform& platform)
        : platform_(platform), files_(platform.files), dialog_(stdin, stdout, platform.resources) {}
    ~NativeBackend() override {
        if (handheld_) SetCurrentSyncManager(nullptr);
        SetCurrentHotSyncLog(nullptr);
        SetCurrentDialogRunner(nullptr);
        SetCurrentFileSystem(nullptr);
    }

    bool Load(std::string*) override {
        SetCurrentFileSystem(&files_);
        SetCurrentHotSyncLog(&log_);
        SetCurrentDialogRunner(&dialog_);
        return true;
    }

    bool AttachHandheld(const std::string& folder, std::string* error) override {
        handheld_ = std::make_unique<handheld::SimHandheld>(files_, folder);
        handheld_->SetRecordObserver(observer_);
        SetCurrentSyncManager(handheld_.get());
        // The log comes with the handheld, for mirror, which loads no
        // conduit.
        SetCurrentHotSyncLog(&log_);
        log_.Clear();
        (void)error;
        return true;
    }

    bool BeginHandheldSession(bool wait) override {
        return handheld_ && handheld_->BeginSession(wait ? LockWait::kWait : LockWait::kNoWait);
    }

    std::vector<HandheldFailure> EndHandheldSession() override {
        std::vector<HandheldFailure> failures;
        if (!handheld_) return failures;
        for (const handheld::CardFailure& failure : handheld_->EndSession())
            failures.push_back(HandheldFailure{failure.database, failure.reason});
        return failures;
    }

    std::string HostPath(const std::string& folder) override {
        std::string path = folder;
        while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
        return path;
    }

    int32_t OpenConduit(void* first, SyncSettings* settings) override { return ::OpenConduit(first, settings); }
    int32_t GetConduitName(char* buffer, int32_t size) override { return ::GetConduitName(buffer, size); }
    int32_t GetConduitVersion() override { return ::GetConduitVersion(); }
    int32_t GetConduitInfo(int32_t infoType, void* input, void* output, uint32_t* outputSize) override {
        return ::GetConduitInfo(infoType, input, output, outputSize);
    }
    int32_t ConfigureConduit(LegacyConfigRecord* record) override { return ::ConfigureConduit(record); }
    int32_t CfgConduit(int32_t configType, void* config, uint32_t* configSize) override {
        return ::CfgConduit(configType, config, configSize);
    }

    std::vector<std::pair<std::string, uint32_t>> CalledOperations() override {
        if (!handheld_) return {};
        return handheld_->CalledOperations();
    }

    std::vector<LogEntry> LogEntries() override {
        std::vector<LogEntry> entries;
        for (const auto& entry : log_.Entries()) entries.push_back(LogEntry{entry.text, entry.activity});
        return entries;
    }

    void ObserveRecords(RecordObserver observer) override {
        observer_ = std::move(observer);
        if (handheld_) handheld_->SetRecordObserver(observer_);
    }

    Platform SystemPlatform() override {
        Platform platform = platform_;
        platform.files = &files_;
        platform.syncManager = handheld_.get();
        platform.log = &log_;
        return platform;
    }

    std::vector<std::string> FilesWritten() override { return files_.FilesWritten(); }

private:
    Platform platform_;
    // The host's files, noting what the run writes; declared before the
    // handheld, so that it outlives the handheld that writes through it.
    WriteRecorder files_;
    RecordObserver observer_;
    std::unique_ptr<handheld::SimHandheld> handheld_;
    handheld::SimLog log_;
    TerminalDialog dialog_;  // configure asks in the terminal
};

}  // namespace

std::unique_ptr<HostBackend> MakeHostBackend(const Platform& platform) {
    return std::make_unique<NativeBackend>(platform);
}

const char* ProgramName() { return "zovsync"; }

}  // namespace zov::host
