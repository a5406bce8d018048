#include "host/commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "conduit/action_dialog_model.h"
#include "handheld/dump.h"
#include "host/action_store.h"
#include "host/host_backend.h"
#include "host/sample.h"
#include "host/sample_lists.h"

namespace zov::host {

namespace {

struct GlobalOptions {
    std::string handheld = "./handheld";
    std::string userFolder = "./desktop";
    std::string user = "User";
};

// A usage error: one clear line on stderr, exit status 2.
int Usage(const std::string& message) {
    std::fprintf(stderr, "zovsync: %s\n", message.c_str());
    return 2;
}

bool ParseInt(const std::string& text, int32_t* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (*end || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Runs after the conduit: the log entries printed and appended to
// HotSync.log in the desktop folder.
void ReportLog(HostBackend& backend, const std::string& userFolder) {
    std::vector<LogEntry> entries = backend.LogEntries();
    std::ofstream hotsyncLog(std::filesystem::path(userFolder) / "HotSync.log",
                             std::ios::binary | std::ios::app);
    for (const LogEntry& entry : entries) {
        std::printf("log %d %s\n", entry.activity, entry.text.c_str());
        hotsyncLog << entry.activity << '\t' << entry.text << "\r\n";
    }
}

class Host {
public:
    Host(const GlobalOptions& options, std::unique_ptr<HostBackend> backend)
        : options_(options), backend_(std::move(backend)) {}

    int Sync(const std::vector<std::string>& args);
    int Configure(const std::vector<std::string>& args);
    int Info(const std::vector<std::string>& args);
    int Dump(const std::vector<std::string>& args);
    int Sample(const std::vector<std::string>& args);

private:
    bool LoadBackend() {
        std::string error;
        if (backend_->Load(&error)) return true;
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return false;
    }

    GlobalOptions options_;
    std::unique_ptr<HostBackend> backend_;
};

int Host::Sync(const std::vector<std::string>& args) {
    bool haveType = false;
    bool stats = false;
    int32_t syncType = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--type") {
            if (i + 1 >= args.size()) return Usage("--type needs a number");
            if (!ParseInt(args[++i], &syncType)) return Usage("bad number for --type: '" + args[i] + "'");
            haveType = true;
        } else if (args[i] == "--stats") {
            stats = true;
        } else {
            return Usage("unknown option for sync: '" + args[i] + "'");
        }
    }
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");

    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    std::string folder = backend_->HostPath(options_.userFolder) + "\\";
    if (folder.size() >= sizeof settings.userFolder)
        return Usage("user folder path too long: '" + options_.userFolder + "'");
    std::memcpy(settings.userFolder, folder.c_str(), folder.size() + 1);

    UserActions actions = LoadUserActions(options_.userFolder, options_.user);
    settings.syncType = haveType ? syncType : actions.nextAction;

    if (!LoadBackend()) return 1;
    std::string error;
    if (!backend_->AttachHandheld(options_.handheld, &error)) {
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return 1;
    }

    int hostContext = 0;  // the conduit only tests the first argument against null
    int32_t result = backend_->OpenConduit(&hostContext, &settings);

    ReportLog(*backend_, options_.userFolder);
    if (stats) {
        for (const auto& [name, count] : backend_->CalledOperations())
            std::printf("stat %s %u\n", name.c_str(), count);
    }
    // As the desktop host does: a run that used the stored next action
    // returns it to the default.
    if (!haveType && actions.nextAction != actions.defaultAction) {
        actions.nextAction = actions.defaultAction;
        SaveUserActions(options_.userFolder, options_.user, actions);
    }
    return result == 0 ? 0 : 1;
}

int Host::Configure(const std::vector<std::string>& args) {
    const ActionRow* action = nullptr;
    bool asDefault = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--action") {
            if (i + 1 >= args.size()) return Usage("--action needs report, handheld, desktop or nothing");
            const std::string& name = args[++i];
            action = ActionRowNamed(name);
            if (!action) return Usage("unknown action '" + name + "' (report, handheld, desktop or nothing)");
        } else if (args[i] == "--default") {
            asDefault = true;
        } else {
            return Usage("unknown option for configure: '" + args[i] + "'");
        }
    }
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");
    if (asDefault && !action) return Usage("--default needs --action");

    UserActions actions = LoadUserActions(options_.userFolder, options_.user);
    int32_t chosenAction = 0;
    int32_t chosenScope = 0;
    if (action) {
        chosenAction = action->syncType;
        chosenScope = asDefault ? kScopeDefault : kScopeOnce;
    } else {
        if (!LoadBackend()) return 1;
        ConduitConfig config;
        std::memset(&config, 0, sizeof config);
        config.version = 1;
        config.size = sizeof config;
        config.hostWord1 = 1;
        std::snprintf(config.userName, sizeof config.userName, "%s", options_.user.c_str());
        config.defaultAction = actions.defaultAction;
        config.nextAction = actions.nextAction;
        config.chosenAction = actions.nextAction;
        config.chosenScope = 0;  // the dialog writes 1 or 2 only on OK
        uint32_t size = sizeof config;
        int32_t result = backend_->CfgConduit(0, &config, &size);
        if (result != 0) return 1;
        if (config.chosenScope != kScopeDefault && config.chosenScope != kScopeOnce) {
            std::printf("unchanged: default %d, next %d\n", actions.defaultAction, actions.nextAction);
            return 0;
        }
        chosenAction = config.chosenAction;
        chosenScope = config.chosenScope;
    }
    actions.nextAction = chosenAction;
    if (chosenScope == kScopeDefault) actions.defaultAction = chosenAction;
    if (!SaveUserActions(options_.userFolder, options_.user, actions)) {
        std::fprintf(stderr, "zovsync: cannot store the actions in '%s'\n", options_.userFolder.c_str());
        return 1;
    }
    std::printf("stored: default %d, next %d\n", actions.defaultAction, actions.nextAction);
    return 0;
}

int Host::Info(const std::vector<std::string>& args) {
    if (!args.empty()) return Usage("unknown option for info: '" + args[0] + "'");
    if (!LoadBackend()) return 1;
    char name[256];
    int32_t nameResult = backend_->GetConduitName(name, sizeof name);
    std::printf("name: %s\n", nameResult == 0 ? name : "");
    std::printf("version: %d\n", backend_->GetConduitVersion());

    NameQuery query;
    std::memset(&query, 0, sizeof query);
    query.version = 1;
    query.size = sizeof query;
    std::snprintf(query.userName, sizeof query.userName, "%s", options_.user.c_str());
    char infoName[256];
    uint32_t capacity = sizeof infoName;
    int32_t result = backend_->GetConduitInfo(0, &query, infoName, &capacity);
    std::printf("info 0: %s (result %d)\n", result == 0 ? infoName : "", result);
    for (int32_t type = 1; type <= 2; ++type) {
        uint32_t value = 0;
        uint32_t size = sizeof value;
        result = backend_->GetConduitInfo(type, nullptr, &value, &size);
        std::printf("info %d: 0x%08x (result %d)\n", type, value, result);
    }
    return 0;
}

int Host::Dump(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("dump needs one database name");
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    std::string text;
    std::string error;
    if (!handheld::DumpDatabase(options_.handheld, args[0], &text, &error)) {
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

int Host::Sample(const std::vector<std::string>& args) {
    int32_t days = kDefaultSampleDays;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--days") {
            if (i + 1 >= args.size()) return Usage("--days needs a number");
            if (!ParseInt(args[++i], &days) || days < 0 || days > kMaxSampleDays)
                return Usage("bad number for --days: '" + args[i] + "' (0 to " + std::to_string(kMaxSampleDays) + ")");
        } else {
            return Usage("unknown option for sample: '" + args[i] + "'");
        }
    }
    std::error_code created;
    std::filesystem::create_directories(options_.handheld, created);
    std::filesystem::create_directories(options_.userFolder, created);
    if (!IsFolder(options_.handheld) || !IsFolder(options_.userFolder)) {
        std::fprintf(stderr, "zovsync: cannot create the sample folders '%s' and '%s'\n", options_.handheld.c_str(),
                     options_.userFolder.c_str());
        return 1;
    }
    std::string error;
    size_t records = 0;
    if (!WriteSampleDiary(options_.handheld, days, &records, &error)) {
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return 1;
    }
    std::printf("sample: ZOVDietDb, %u records for %d days\n", static_cast<unsigned>(records), days);
    if (!WriteSampleLists(options_.userFolder, &error)) {
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return 1;
    }
    std::printf("sample: ToHH\\ZOVFoodDb.csv and ToHH\\ZOVExerDb.csv\n");
    return 0;
}

}  // namespace

int RunHost(const std::vector<std::string>& args) {
    GlobalOptions options;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* target = nullptr;
        if (arg == "--handheld") target = &options.handheld;
        else if (arg == "--user-folder") target = &options.userFolder;
        else if (arg == "--user") target = &options.user;
        else if (arg.rfind("--", 0) == 0) return Usage("unknown option '" + arg + "'");
        else break;
        if (i + 1 >= args.size()) return Usage(arg + " needs a value");
        *target = args[++i];
    }
    if (options.user.empty() || options.user.find_first_of("\t\r\n") != std::string::npos ||
        options.user.size() >= 64)
        return Usage("bad user name '" + options.user + "'");
    if (i >= args.size()) return Usage("no command (sync, configure, dump, info, sample)");

    struct Command {
        const char* name;
        int (Host::*run)(const std::vector<std::string>&);
    };
    static const Command kCommands[] = {
        {"sync", &Host::Sync},
        {"configure", &Host::Configure},
        {"dump", &Host::Dump},
        {"info", &Host::Info},
        {"sample", &Host::Sample},
    };
    const std::string& name = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        Host host(options, MakeHostBackend());
        return (host.*command.run)(rest);
    }
    return Usage("unknown command '" + name + "'");
}

}  // namespace zov::host
