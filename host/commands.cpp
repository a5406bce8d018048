#include "host/commands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "conduit/action_dialog_model.h"
#include "handheld/card_folder.h"
#include "handheld/dump.h"
#include "host/action_store.h"
#include "host/command_line.h"
#include "host/host_backend.h"
#include "host/mirror_settings.h"
#include "host/sample.h"
#include "host/sample_lists.h"
#include "sync/record_syncer.h"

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

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::vector<std::string> ActionWords() {
    std::vector<std::string> words;
    for (const ActionRow& row : kActionRows) words.push_back(row.name);
    return words;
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

    int Sync(const ParsedOptions& args);
    int Configure(const ParsedOptions& args);
    int Mirror(const ParsedOptions& args);
    int Info(const ParsedOptions& args);
    int Dump(const ParsedOptions& args);
    int Sample(const ParsedOptions& args);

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

int Host::Sync(const ParsedOptions& args) {
    const bool haveType = args.Has("--type");
    const bool stats = args.Has("--stats");
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");

    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    std::string folder = backend_->HostPath(options_.userFolder) + "\\";
    if (folder.size() >= sizeof settings.userFolder)
        return Usage("user folder path too long: '" + options_.userFolder + "'");
    std::memcpy(settings.userFolder, folder.c_str(), folder.size() + 1);

    UserActions actions = LoadUserActions(options_.userFolder, options_.user);
    settings.syncType = args.Number("--type", actions.nextAction);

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

// The generic two-way synchronizer for one handheld database: a plain
// RecordSyncer with the conduit's options, run on the system linked into
// this program.
int Host::Mirror(const ParsedOptions& args) {
    MirrorRequest request;
    request.database = args.operands[0];
    request.syncType = args.Number("--type", 0);
    request.localName = args.Text("--local");
    request.sideSelector = args.Number("--side", 0);
    if (!handheld::IsValidDatabaseName(request.database))
        return Usage("bad database name '" + request.database + "' (1 to 31 bytes)");
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");

    std::string error;
    SyncSettings settings;
    if (!BuildMirrorSettings(DefaultPlatform(), options_.handheld, backend_->HostPath(options_.userFolder), request,
                             &settings, &error))
        return Usage(error);
    if (!backend_->AttachHandheld(options_.handheld, &error)) {
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return 1;
    }
    const Platform platform = backend_->SystemPlatform();
    int32_t result = 0;
    {
        RecordSyncer syncer(platform, &settings, 3);
        result = syncer.Perform();
    }
    ReportLog(*backend_, options_.userFolder);
    return result == 0 ? 0 : 1;
}

int Host::Configure(const ParsedOptions& args) {
    const ActionRow* action = args.Has("--action") ? ActionRowNamed(args.Text("--action")) : nullptr;
    const bool asDefault = args.Has("--default");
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

int Host::Info(const ParsedOptions&) {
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

int Host::Dump(const ParsedOptions& args) {
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    std::string text;
    std::string error;
    if (!handheld::DumpDatabase(options_.handheld, args.operands[0], &text, &error)) {
        std::fprintf(stderr, "zovsync: %s\n", error.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

int Host::Sample(const ParsedOptions& args) {
    const int32_t days = args.Number("--days", kDefaultSampleDays);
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

// One command: what it takes and what --help says of it, and what runs it.
struct HostCommand {
    CommandSpec spec;
    int (Host::*run)(const ParsedOptions&);
};

// The host's commands, in the order --help lists them.
const std::vector<HostCommand>& Commands() {
    static const std::vector<HostCommand> commands = {
        {{"sync",
          {NumberOption("--type", "N"), Flag("--stats")},
          {},
          "",
          {"one synchronisation: OpenConduit with a SyncSettings whose syncType is N,",
           "or the user's stored next action; userFolder = DIR plus a separator"}},
         &Host::Sync},
        {{"configure",
          {ChoiceOption("--action", ActionWords()), Flag("--default")},
          {},
          "",
          {"with --action: store that action for the user, as if the dialog had been",
           "answered so; without: run CfgConduit with the user's record, which shows",
           "the real dialog in zovhost.exe and asks the same question in the terminal",
           "in zovsync, and store what it returns"}},
         &Host::Configure},
        {{"mirror",
          {NumberOption("--type", "N"), TextOption("--local", "FILE"), NumberOption("--side", "S")},
          {"DBNAME"},
          "mirror needs one database name",
          {"the generic two-way synchronizer (a plain RecordSyncer) for one handheld database"}},
         &Host::Mirror},
        {{"dump", {}, {"DBNAME"}, "dump needs one database name", {"a handheld database as readable text"}},
         &Host::Dump},
        {{"info", {}, {}, "", {"the conduit's name, version and information answers"}}, &Host::Info},
        {{"sample",
          {NumberOption("--days", "N", 0, kMaxSampleDays)},
          {},
          "",
          {"a sample handheld diary and sample desktop CSV files, for the demo and benchmarks"}},
         &Host::Sample},
    };
    return commands;
}

const std::vector<OptionSpec>& GlobalOptionSpecs() {
    static const std::vector<OptionSpec> options = {
        TextOption("--handheld", "DIR"),
        TextOption("--user-folder", "DIR"),
        TextOption("--user", "NAME"),
    };
    return options;
}

// Writes --help (the whole list, or one command's entry) to stdout.
int Help(const CommandSpec* only) {
    std::vector<const CommandSpec*> specs;
    for (const HostCommand& command : Commands()) specs.push_back(&command.spec);
    std::fputs(HelpText("zovsync", GlobalOptionSpecs(), specs, only).c_str(), stdout);
    return 0;
}

}  // namespace

int RunHost(const std::vector<std::string>& args) {
    ParsedOptions globals;
    size_t next = 0;
    std::string error;
    switch (CommandLineParser::ParseGlobal(GlobalOptionSpecs(), args, &next, &globals, &error)) {
        case ParseOutcome::kUsageError: return Usage(error);
        case ParseOutcome::kHelp:
            if (next < args.size()) return Usage("nothing may follow --help (COMMAND --help shows one command)");
            return Help(nullptr);
        case ParseOutcome::kParsed: break;
    }
    GlobalOptions options;
    if (globals.Has("--handheld")) options.handheld = globals.Text("--handheld");
    if (globals.Has("--user-folder")) options.userFolder = globals.Text("--user-folder");
    if (globals.Has("--user")) options.user = globals.Text("--user");
    if (options.user.empty() || options.user.find_first_of("\t\r\n") != std::string::npos ||
        options.user.size() >= 64)
        return Usage("bad user name '" + options.user + "'");
    if (next >= args.size()) {
        std::string names;
        for (const HostCommand& command : Commands()) names += (names.empty() ? "" : ", ") + command.spec.name;
        return Usage("no command (" + names + ")");
    }

    const std::string& name = args[next];
    std::vector<std::string> rest(args.begin() + static_cast<long>(next) + 1, args.end());
    for (const HostCommand& command : Commands()) {
        if (name != command.spec.name) continue;
        ParsedOptions parsed;
        switch (CommandLineParser::ParseCommand(command.spec, rest, &parsed, &error)) {
            case ParseOutcome::kUsageError: return Usage(error);
            case ParseOutcome::kHelp: return Help(&command.spec);
            case ParseOutcome::kParsed: break;
        }
        Host host(options, MakeHostBackend());
        return (host.*command.run)(parsed);
    }
    return Usage("unknown command '" + name + "'");
}

}  // namespace zov::host
