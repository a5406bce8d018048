// zovhost.exe's backend: the conduit loaded from ZOVDietConduit.dll beside
// the program with LoadLibrary and GetProcAddress, as the desktop host loads
// it, and the handheld and log reached through the control interface of the
// very SYNC20.dll and HSLOG20.dll the conduit imports.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "conduit/exports.h"
#include "host/host_backend.h"
#include "host/win/dll_symbols.h"
#include "host/win/standin_control.h"
#include "platform/current_platform.h"
#include "platform/win/install.h"

namespace zov::host {

namespace {

// The folder of the running program, with its trailing backslash.
std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return std::string();
    std::string folder(path, length);
    size_t separator = folder.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : folder.substr(0, separator + 1);
}

class DllBackend : public HostBackend {
public:
    explicit DllBackend(const Platform& platform) : platform_(platform) {}
    ~DllBackend() override {
        if (conduit_) FreeLibrary(conduit_);
    }

    bool Load(std::string* error) override {
        if (conduit_) return true;
        std::string path = ProgramFolder() + "ZOVDietConduit.dll";
        HMODULE conduit = LoadLibraryA(path.c_str());
        if (!conduit) {
            *error = "cannot load '" + path + "' (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        bool found = ResolveExport(conduit, "OpenConduit", &openConduit_) &&
                     ResolveExport(conduit, "GetConduitName", &getConduitName_) &&
                     ResolveExport(conduit, "GetConduitVersion", &getConduitVersion_) &&
                     ResolveExport(conduit, "GetConduitInfo", &getConduitInfo_) &&
                     ResolveExport(conduit, "ConfigureConduit", &configureConduit_) &&
                     ResolveExport(conduit, "CfgConduit", &cfgConduit_);
        if (!found) {
            *error = "'" + path + "' lacks one of the six conduit exports";
            FreeLibrary(conduit);
            return false;
        }
        // After the conduit, so that its imports have loaded the modules.
        if (!LoadControl(error)) {
            FreeLibrary(conduit);
            return false;
        }
        conduit_ = conduit;
        return true;
    }

    // The stand-ins alone serve mirror, which runs the system linked into
    // this program; the conduit is not loaded for it.
    bool AttachHandheld(const std::string& folder, std::string* error) override {
        if (!LoadControl(error)) return false;
        if (control_.Attach(folder)) return true;
        *error = "cannot attach the handheld folder '" + folder + "'";
        return false;
    }

    bool BeginHandheldSession(bool wait) override { return controlLoaded_ && control_.BeginSession(wait); }

    std::vector<HandheldFailure> EndHandheldSession() override {
        return controlLoaded_ ? control_.EndSession() : std::vector<HandheldFailure>();
    }

    // Command-line folders are Windows paths already; only the separators
    // are made uniform and the trailing ones dropped ("Z:\" becomes "Z:",
    // to which the host adds the separator back).
    std::string HostPath(const std::string& folder) override {
        std::string path = folder;
        for (char& c : path) {
            if (c == '/') c = '\\';
        }
        while (path.size() > 1 && path.back() == '\\') path.pop_back();
        return path;
    }

    // This program's own platform bindings, which call SYNC20.dll and
    // HSLOG20.dll through the same imports as the conduit.
    int32_t OpenConduit(void* first, SyncSettings* settings) override { return openConduit_(first, settings); }
    int32_t GetConduitName(char* buffer, int32_t size) override { return getConduitName_(buffer, size); }
    int32_t GetConduitVersion() override { return getConduitVersion_(); }
    int32_t GetConduitInfo(int32_t infoType, void* input, void* output, uint32_t* outputSize) override {
        return getConduitInfo_(infoType, input, output, outputSize);
    }
    int32_t ConfigureConduit(LegacyConfigRecord* record) override { return configureConduit_(record); }
    int32_t CfgConduit(int32_t configType, void* config, uint32_t* configSize) override {
        return cfgConduit_(configType, config, configSize);
    }

    std::vector<std::pair<std::string, uint32_t>> CalledOperations() override {
        return controlLoaded_ ? control_.CalledOperations() : std::vector<std::pair<std::string, uint32_t>>();
    }
    std::vector<LogEntry> LogEntries() override {
        return controlLoaded_ ? control_.LogEntries() : std::vector<LogEntry>();
    }

    void ObserveRecords(RecordObserver observer) override { control_.ObserveRecords(std::move(observer)); }

    // The windows build's own bindings: the Sync Manager and the log through
    // the imports of SYNC20.dll and HSLOG20.dll, the modules the conduit's
    // imports loaded and the control interface attached.
    Platform SystemPlatform() override {
        Platform platform = platform_;
        platform.syncManager = WindowsSyncManager();
        platform.log = WindowsHotSyncLog();
        return platform;
    }

private:
    bool LoadControl(std::string* error) {
        if (!controlLoaded_) controlLoaded_ = control_.Load(error);
        return controlLoaded_;
    }

    Platform platform_;
    HMODULE conduit_ = nullptr;
    StandInControl control_;
    bool controlLoaded_ = false;
    decltype(&::OpenConduit) openConduit_ = nullptr;
    decltype(&::GetConduitName) getConduitName_ = nullptr;
    decltype(&::GetConduitVersion) getConduitVersion_ = nullptr;
    decltype(&::GetConduitInfo) getConduitInfo_ = nullptr;
    decltype(&::ConfigureConduit) configureConduit_ = nullptr;
    decltype(&::CfgConduit) cfgConduit_ = nullptr;
};

}  // namespace

std::unique_ptr<HostBackend> MakeHostBackend(const Platform& platform) {
    return std::make_unique<DllBackend>(platform);
}

const char* ProgramName() { return "zovhost"; }

}  // namespace zov::host
