#include "host/commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "conduit/action_dialog_model.h"
#include "handheld/card_folder.h"
#include "handheld/dump.h"
#include "host/action_store.h"
#include "host/command_line.h"
#include "host/display_text.h"
#include "host/file_changes.h"
#include "host/desktop_files.h"
#include "host/host_backend.h"
#include "host/list_files.h"
#include "host/listing.h"
#include "host/man_page.h"
#include "host/mirror_settings.h"
#include "host/progress.h"
#include "host/sample.h"
#include "host/sample_lists.h"
#include "host/suggestions.h"
#include "loaders/list_loader.h"
#include "report/chart_writer.h"
#include "report/diary_reader.h"
#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "sync/record_syncer.h"

namespace zov::host {

namespace {

struct GlobalOptions {
    std::string handheld = "./handheld";
    std::string userFolder = "./desktop";
    std::string user = "User";
    bool verbose = false;  // the log's empty entries too
    // The line that opens the run's entries in HotSync.log.
    std::string runHeader;
};

// One line on stderr, under the program's own name.
void ErrorLine(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), EscapeControls(message).c_str());
}

// The diary the report reads.
constexpr const char* kDiaryName = kDietDatabaseName;

// A usage error: one clear line on stderr, exit status 2.
int Usage(const std::string& message) {
    ErrorLine(message);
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

// An action as people read it: its name and its SyncType ("nothing (6)").
std::string ActionText(int32_t syncType) {
    return std::string(kActionRows[static_cast<size_t>(ActionRowFor(syncType))].name) + " (" +
           std::to_string(syncType) + ")";
}

// What the progress line calls a synchronisation of `syncType`.
std::string ActionName(int32_t syncType) {
    return "sync (" + std::string(kActionRows[static_cast<size_t>(ActionRowFor(syncType))].name) + ")";
}

// Runs `run` with the progress line of `action` on the terminal: the
// handheld's records as it serves them, kept up by a ticker meanwhile.
template <typename Run>
auto WithProgress(HostBackend& backend, const std::string& action, const Run& run) -> decltype(run()) {
    TerminalProgress progress(ProgressTerminal(), action, SteadySeconds);
    backend.ObserveRecords([&progress](const std::string& database, uint32_t done, uint32_t total) {
        progress.Records(database, done, total);
    });
    decltype(run()) result;
    {
        ProgressTicker ticker(progress);
        result = run();
    }
    backend.ObserveRecords(nullptr);
    progress.Finish();
    return result;
}

const char kSeparator = std::filesystem::path::preferred_separator;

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
    int Chart(const ParsedOptions& args);
    int Lists(const ParsedOptions& args);

    // The files a run of the command may change, for the changed line: the
    // handheld and desktop folders, and a chart page written elsewhere.
    std::vector<WatchedPlace> Watched(const ParsedOptions& args) const;
    // The temporary files a dead run left that this run removed, as the
    // changed line names them (the snapshots leave temporary files out).
    const std::vector<std::string>& RemovedLeftovers() const { return removedLeftovers_; }
    // The files the run wrote as the backend saw them, for the same line.
    std::vector<std::string> FilesWritten() const { return backend_->FilesWritten(); }

    int List(const ParsedOptions& args);

private:
    // Removes what a killed run or a power cut left in `folder` (in the
    // place `root` that the changed line calls `label`), while the run
    // holds the folder's lock; a file whose writer still runs stays.
    void RemoveLeftoversIn(const char* label, const std::string& root, const std::string& folder) {
        std::string relative = std::filesystem::path(folder).lexically_relative(root).generic_string();
        relative = relative.empty() || relative == "." ? "" : relative + "/";
        for (const std::string& name : RemoveLeftovers(*DefaultFileSystem(), folder.c_str()))
            removedLeftovers_.push_back(std::string(label) + "/" + relative + name);
    }

    // A device serves one synchronisation at a time: the handheld folder's
    // lock for the run, waiting for another run (and saying so) or with
    // `wait` false giving up at once. A run that only reads goes ahead
    // without it in a folder it cannot write, which no run of this user can
    // change. False, said on stderr, when it cannot be had.
    bool BeginHandheldSession(bool wait, bool onlyReads = false) {
        if (backend_->BeginHandheldSession(false)) return true;
        const std::string lockPath = handheld::JoinPath(options_.handheld, handheld::kCardLockFileName);
        const bool writable = CanWriteLockFile(*DefaultFileSystem(), lockPath);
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

    // Runs after the conduit: the log entries printed and appended to
    // HotSync.log in the desktop folder under the run's header line (an
    // empty entry only with --verbose; paths under `conduitFolder`, the
    // folder the conduit was given, with one separator), and each change
    // the handheld could not make as one line on stderr that the log keeps
    // as well, and so the run's own `failure`, when it has one, as the last
    // entry. With `loggedFailuresFail`, a failure the conduit logged fails
    // the run too, and its text is the line on stderr when there is no
    // other. False when the run failed in any of these ways or the log
    // could not be appended to (said on stderr).
    bool FinishRun(const std::vector<HandheldFailure>& failures, const std::string& conduitFolder,
                   const std::string& failure = std::string(), bool loggedFailuresFail = false);

    // What a synchronisation of `syncType` needs and does not find, for
    // the line that fails the run ("" when nothing is missing): the diary
    // for the report, the list files for a load. The conduit itself skips
    // these in silence.
    std::string MissingForSync(int32_t syncType) const;

    bool LoadBackend() {
        std::string error;
        if (backend_->Load(&error)) return true;
        ErrorLine(error);
        return false;
    }

    GlobalOptions options_;
    std::unique_ptr<HostBackend> backend_;
    std::vector<std::string> removedLeftovers_;
};

bool Host::FinishRun(const std::vector<HandheldFailure>& failures, const std::string& conduitFolder,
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
    if (AppendHotSyncLog(*DefaultFileSystem(), options_.userFolder, options_.runHeader, entries, &error)) return ok;
    ErrorLine(error);
    return false;
}

std::string Host::MissingForSync(int32_t syncType) const {
    if (syncType == kFastSync || syncType == kSlowSync) {
        if (!handheld::DatabaseFiles(*DefaultFileSystem(), options_.handheld, kDiaryName).empty()) return "";
        return "no diary " + std::string(kDiaryName) + " in the handheld folder '" + options_.handheld +
               "', so no report was written" +
               DidYouMean(kDiaryName, HandheldDatabaseNames(*DefaultFileSystem(), options_.handheld));
    }
    if (syncType == kCopyToHandheld) {
        std::vector<std::string> missing;
        for (const std::string& path : SampleListPaths(options_.userFolder)) {
            if (!DefaultFileSystem()->FileExists(path.c_str())) missing.push_back("'" + path + "'");
        }
        if (missing.size() == 2) return "no lists to load: " + missing[0] + " and " + missing[1] + " are missing";
        if (missing.size() == 1) return "no list to load from " + missing[0] + ", which is missing";
    }
    if (syncType == kCopyToDesktop)
        return "nothing copied: the conduit has no copy to the desktop (action desktop, 2); the report is "
               "sync --type report";
    return "";
}

int Host::Sync(const ParsedOptions& args) {
    const bool haveType = args.Has("--type");
    const bool stats = args.Has("--stats");
    const bool wait = !args.Has("--no-wait");
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");

    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    std::string folder = backend_->HostPath(options_.userFolder) + "\\";
    if (folder.size() >= sizeof settings.userFolder)
        return Usage("user folder path too long: '" + options_.userFolder + "'");
    std::memcpy(settings.userFolder, folder.c_str(), folder.size() + 1);

    UserActions actions;
    if (!LoadUserActions(*DefaultFileSystem(), options_.userFolder, options_.user, &actions)) {
        ErrorLine("cannot read the stored actions in '" + options_.userFolder + "'");
        return 1;
    }
    settings.syncType = args.Number("--type", actions.nextAction);

    if (!LoadBackend()) return 1;
    std::string error;
    if (!backend_->AttachHandheld(options_.handheld, &error)) {
        ErrorLine(error);
        return 1;
    }
    // The desktop folder's leftovers go before the handheld's lock is
    // taken: a run holds one folder's lock at a time while it cleans, so
    // that another run refused the handheld never waits on this one's
    // desktop folder.
    if (const std::unique_ptr<FileLock> lock = LockDesktopFolder(*DefaultFileSystem(), options_.userFolder))
        RemoveLeftoversIn("desktop", options_.userFolder, options_.userFolder);
    const bool onlyReads = settings.syncType != kCopyToHandheld;
    if (!BeginHandheldSession(wait, onlyReads)) return 1;
    RemoveLeftoversIn("handheld", options_.handheld, options_.handheld);
    // A load replaces the lists wholesale: the ones it replaces are kept.
    const bool loadsLists = settings.syncType == kCopyToHandheld;
    const ListBackup backup = loadsLists ? ListBackup::Before(*DefaultFileSystem(), options_.handheld) : ListBackup();

    const std::string missing = MissingForSync(settings.syncType);
    int hostContext = 0;  // the conduit only tests the first argument against null
    const int32_t result = WithProgress(*backend_, ActionName(settings.syncType),
                                        [&] { return backend_->OpenConduit(&hostContext, &settings); });
    const std::vector<HandheldFailure> failures = backend_->EndHandheldSession();

    std::string failure = missing;
    if (result != 0 && failure.empty())
        failure = "the conduit failed with code " + std::to_string(result);
    bool ok = backup.Keep(*DefaultFileSystem(), options_.userFolder, ErrorLine);
    ok = FinishRun(failures, settings.userFolder, failure, true) && ok;
    if (stats) {
        for (const auto& [name, count] : backend_->CalledOperations())
            std::printf("stat %s %u\n", name.c_str(), count);
    }
    // As the desktop host does: a run that used the stored next action
    // returns it to the default.
    if (!haveType && actions.nextAction != actions.defaultAction &&
        !UpdateUserActions(*DefaultFileSystem(), options_.userFolder, options_.user,
                           [](UserActions* stored) { stored->nextAction = stored->defaultAction; })) {
        ErrorLine("cannot store the actions in '" + options_.userFolder + "'");
        ok = false;
    }
    return ok ? 0 : 1;
}

// The generic two-way synchronizer for one handheld database: a plain
// RecordSyncer with the conduit's options, run on the system linked into
// this program, on the database's own desktop files.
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

    // The desktop and handheld files as this program sees them, for the
    // checks around the run.
    const Platform local = DefaultPlatform();
    FileSystem& files = *local.files;
    std::string error;
    MirrorPlan plan;
    if (!PlanMirror(local, options_.handheld, backend_->HostPath(options_.userFolder), request, &plan, &error))
        return Usage(error);
    if (!backend_->AttachHandheld(options_.handheld, &error)) {
        ErrorLine(error);
        return 1;
    }
    if (!BeginHandheldSession(true)) return 1;
    RemoveLeftoversIn("handheld", options_.handheld, options_.handheld);
    const Platform platform = backend_->SystemPlatform();
    std::string failure;
    {
        // The desktop file is read and rewritten under its folder's lock, so
        // that runs from other handheld folders into the same desktop folder
        // wait for each other instead of losing each other's records. The
        // sides are checked under it too; a database's own folder is made
        // only for a run that goes ahead.
        std::unique_ptr<FileLock> lock;
        if (plan.folderExists) lock = LockDesktopFolder(files, plan.folder);
        if (!CheckMirrorSides(local, options_.handheld, request, &plan, &error)) {
            lock.reset();
            backend_->EndHandheldSession();
            ErrorLine(error);
            return 1;
        }
        if (!plan.folderExists && files.CreateFolder(plan.folder.c_str()))
            lock = LockDesktopFolder(files, plan.folder);
        if (!files.FolderExists(plan.folder.c_str())) {
            failure = "cannot create the desktop folder '" + plan.folder + "'";
        } else if (!lock) {
            failure = "cannot lock the desktop folder '" + plan.folder +
                      "': its lock file cannot be created there (is the folder read-only?)";
        } else {
            RemoveLeftoversIn("desktop", options_.userFolder, plan.folder);
            RecordSyncer syncer(platform, &plan.settings, 3);
            const int32_t result = syncer.Perform();
            if (result != 0) failure = MirrorFailureReason(local, result, plan, options_.handheld, request.database);
        }
    }
    const std::vector<HandheldFailure> failures = backend_->EndHandheldSession();
    return FinishRun(failures, plan.settings.userFolder, failure) ? 0 : 1;
}

int Host::Configure(const ParsedOptions& args) {
    const ActionRow* action = args.Has("--action") ? ActionRowNamed(args.Text("--action")) : nullptr;
    const bool asDefault = args.Has("--default");
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");
    if (asDefault && !action) return Usage("--default needs --action");

    UserActions actions;
    if (!LoadUserActions(*DefaultFileSystem(), options_.userFolder, options_.user, &actions)) {
        ErrorLine("cannot read the stored actions in '" + options_.userFolder + "'");
        return 1;
    }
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
            std::printf("unchanged: default %s, next %s\n", ActionText(actions.defaultAction).c_str(),
                        ActionText(actions.nextAction).c_str());
            return 0;
        }
        chosenAction = config.chosenAction;
        chosenScope = config.chosenScope;
    }
    // Stored under the desktop folder's lock into what the file holds now,
    // so that other users' runs meanwhile are kept.
    const auto choose = [&](UserActions* stored) {
        stored->nextAction = chosenAction;
        if (chosenScope == kScopeDefault) stored->defaultAction = chosenAction;
    };
    if (!UpdateUserActions(*DefaultFileSystem(), options_.userFolder, options_.user, choose, &actions)) {
        ErrorLine("cannot store the actions in '" + options_.userFolder + "'");
        return 1;
    }
    std::printf("stored: default %s, next %s\n", ActionText(actions.defaultAction).c_str(),
                ActionText(actions.nextAction).c_str());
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
    const std::string& database = args.operands[0];
    if (handheld::DatabaseFiles(*DefaultFileSystem(), options_.handheld, database).empty()) {
        ErrorLine("no database '" + database + "' in the handheld folder '" + options_.handheld + "'" +
                  DidYouMean(database, HandheldDatabaseNames(*DefaultFileSystem(), options_.handheld)));
        return 1;
    }
    std::string text;
    std::string error;
    if (!handheld::DumpDatabase(*DefaultFileSystem(), options_.handheld, database, &text, &error)) {
        ErrorLine(error);
        return 1;
    }
    // A name or text in the file reaches the terminal without its control
    // characters.
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        std::printf("%s\n", EscapeControls(text.substr(from, end - from)).c_str());
        from = end + 1;
    }
    return 0;
}

int Host::List(const ParsedOptions&) {
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    std::fputs(FolderListing(options_.handheld, options_.userFolder).c_str(), stdout);
    return 0;
}

int Host::Sample(const ParsedOptions& args) {
    const int32_t days = args.Number("--days", kDefaultSampleDays);
    // The user's own diary and lists are not overwritten unless asked to.
    if (!args.Has("--force")) {
        std::vector<std::string> taken = SampleListPaths(options_.userFolder);
        taken.insert(taken.begin(), ExistingSampleDiary(options_.handheld));
        for (const std::string& path : taken) {
            std::error_code error;
            if (!path.empty() && std::filesystem::exists(path, error))
                return Usage("'" + path + "' exists; sample --force overwrites it");
        }
    }
    std::error_code created;
    std::filesystem::create_directories(options_.handheld, created);
    std::filesystem::create_directories(options_.userFolder, created);
    if (!IsFolder(options_.handheld) || !IsFolder(options_.userFolder)) {
        ErrorLine("cannot create the sample folders '" + options_.handheld + "' and '" + options_.userFolder + "'");
        return 1;
    }
    // Written under both folders' locks, so that no synchronisation reads a
    // diary or list that the sample is replacing, or writes its own back
    // over the new one.
    FileSystem& files = *DefaultFileSystem();
    const std::unique_ptr<FileLock> handheldLock =
        LockSayingSo(files, handheld::JoinPath(options_.handheld, handheld::kCardLockFileName),
                     "the handheld folder '" + options_.handheld + "'", true);
    const std::unique_ptr<FileLock> desktopLock = LockDesktopFolder(files, options_.userFolder);
    if (!handheldLock || !desktopLock) {
        ErrorLine("cannot lock the sample folders '" + options_.handheld + "' and '" + options_.userFolder + "'");
        return 1;
    }
    std::string error;
    size_t records = 0;
    if (!WriteSampleDiary(options_.handheld, days, &records, &error)) {
        ErrorLine(error);
        return 1;
    }
    std::printf("sample: ZOVDietDb, %u records for %d days\n", static_cast<unsigned>(records), days);
    if (!WriteSampleLists(options_.userFolder, &error)) {
        ErrorLine(error);
        return 1;
    }
    std::printf("sample: ToHH%cZOVFoodDb.csv and ToHH%cZOVExerDb.csv\n", kSeparator, kSeparator);
    return 0;
}

// The period `chart` is asked for, or a usage error in *error.
bool ChartPeriodOf(const ParsedOptions& args, ChartPeriodRequest* period, std::string* error) {
    const auto day = [&](const char* name, bool* has, uint32_t* value) {
        if (!args.Has(name)) return true;
        *has = ParseIsoDay(args.Text(name), value);
        if (!*has)
            *error = "bad date for " + std::string(name) + " '" + args.Text(name) +
                     "' (YYYY-MM-DD, from 1904-01-01 to 2040-02-06)";
        return *has;
    };
    if (!day("--from", &period->hasFrom, &period->fromDay) || !day("--to", &period->hasTo, &period->toDay))
        return false;
    if (period->hasFrom && period->hasTo && period->fromDay > period->toDay) {
        *error = "--from " + args.Text("--from") + " is after --to " + args.Text("--to");
        return false;
    }
    period->days = static_cast<uint32_t>(args.Number("--days", 0));
    if (period->days && period->hasFrom && period->hasTo) {
        *error = "--days goes with --from or --to, not with both";
        return false;
    }
    return true;
}

int Host::Chart(const ParsedOptions& args) {
    ChartPeriodRequest period;
    std::string periodError;
    if (!ChartPeriodOf(args, &period, &periodError)) return Usage(periodError);
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    std::string out = args.Text("--out");
    if (out.empty()) {
        if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");
        out = backend_->HostPath(options_.userFolder) + kSeparator + kChartFileName;
    }
    if (!LoadBackend()) return 1;
    std::string error;
    if (!backend_->AttachHandheld(options_.handheld, &error)) {
        ErrorLine(error);
        return 1;
    }
    if (!BeginHandheldSession(true, true)) return 1;
    RemoveLeftoversIn("handheld", options_.handheld, options_.handheld);
    const Platform platform = backend_->SystemPlatform();
    const ChartStatus status =
        WithProgress(*backend_, "chart", [&] { return ChartWriter(platform).WriteChart(out.c_str(), period); });
    backend_->EndHandheldSession();  // the chart only reads the handheld
    switch (status) {
        case ChartStatus::kWritten: return 0;
        case ChartStatus::kNoDiary: ErrorLine("no diary (ZOVDietDb) on the handheld"); break;
        case ChartStatus::kCannotRead: ErrorLine("cannot read the diary ZOVDietDb"); break;
        case ChartStatus::kCannotWrite: ErrorLine("cannot write '" + out + "'"); break;
    }
    return 1;
}

int Host::Lists(const ParsedOptions& args) {
    const std::string action = args.operands[0];
    if (action != "export" && action != "restore") return Usage("lists needs export or restore, not '" + action + "'");
    if (action == "restore" && (args.Has("--out") || args.Has("--force")))
        return Usage("lists restore takes no --out or --force");
    if (!IsFolder(options_.handheld)) return Usage("handheld folder not found: '" + options_.handheld + "'");
    if (!IsFolder(options_.userFolder)) return Usage("user folder not found: '" + options_.userFolder + "'");
    FileSystem& files = *DefaultFileSystem();
    if (action == "restore") return RestoreLists(files, options_.handheld, options_.userFolder, ErrorLine);
    const std::string out =
        args.Has("--out") ? args.Text("--out") : DesktopPath(options_.userFolder, kListFolderName);
    if (args.Has("--out") && !IsFolder(out)) return Usage("folder not found: '" + out + "'");
    return ExportLists(files, options_.handheld, out, args.Has("--force"), ErrorLine);
}

std::vector<WatchedPlace> Host::Watched(const ParsedOptions& args) const {
    std::vector<WatchedPlace> places = {{"desktop", options_.userFolder, true}, {"handheld", options_.handheld, true}};
    // A page written outside both folders is watched on its own.
    const std::string out = args.Text("--out");
    if (!out.empty()) {
        std::error_code error;
        const std::filesystem::path page = std::filesystem::absolute(out, error).lexically_normal();
        bool inside = false;
        for (const WatchedPlace& place : places) {
            const std::filesystem::path folder = std::filesystem::absolute(place.path, error).lexically_normal();
            const std::filesystem::path relative = page.lexically_relative(folder);
            inside = inside || (!relative.empty() && *relative.begin() != "..");
        }
        if (!inside) places.push_back({out, out, IsFolder(out)});
    }
    return places;
}

// One command: what it takes and what --help says of it, and what runs it;
// and whether the run ends with the changed line (every command that may
// write files; not those that only read and answer).
struct HostCommand {
    CommandSpec syntax;
    int (Host::*run)(const ParsedOptions&);
    bool reportsChanges = true;
};

// The actions of a synchronisation, by their SyncType codes; the names are
// those of configure --action.
std::vector<NamedValue> SyncTypes() {
    return {
        {"report", kFastSync, "write the diary report ZOVDiet.csv into the desktop folder"},
        {"", kSlowSync, "the report, as report does"},
        {"desktop", kCopyToDesktop, "offered by the dialog; this conduit copies nothing for it (exit status 1)"},
        {"handheld", kCopyToHandheld,
         "load the food and exercise lists of ToHH/ZOVFoodDb.csv and ToHH/ZOVExerDb.csv onto the handheld"},
        {"nothing", kDoNothing, "do nothing"},
    };
}

// The kinds of a mirror run, by their SyncType codes.
std::vector<NamedValue> MirrorTypes() {
    return {
        {"fast", 0, "the records either side marks changed"},
        {"slow", 1, "every record, compared with the desktop file and its backup copy"},
        {"desktop", 2, "the handheld replaces the desktop file"},
        {"handheld", 3, "the desktop file replaces the handheld database"},
        {"", 4, "as handheld"},
        {"backup", 5, "a backup to the desktop that leaves the handheld as it is"},
        {"nothing", 6, "nothing"},
        {"", 7, "as handheld"},
    };
}

// Which side's categories count as changed in a mirror run.
std::vector<NamedValue> MirrorSides() {
    return {
        {"changed", 0, "those changed on the handheld"},
        {"handheld", 1, "all of the handheld's"},
        {"desktop", 2, "all of the desktop's (no category deleted on one side is removed from the other)"},
    };
}

// The host's commands, in the order --help lists them.
const std::vector<HostCommand>& Commands() {
    static const std::vector<HostCommand> commands = {
        {{"sync",
          {NumberOption("--type", "N|NAME", SyncTypes())
               .Explained("the action to run in place of the user's stored next action"),
           Flag("--stats").Explained("one line per handheld call the run made, with its count"),
           Flag("--no-wait").Explained("fail at once while another run holds the handheld folder, instead of waiting")},
          {},
          "",
          {"one synchronisation, as the desktop host runs it: the action given, or the",
           "user's stored next action (write the report, load the lists, or nothing)"},
          {{"sync", "runs the user's next action, then returns it to the default"},
           {"sync --type report", "writes the diary report ZOVDiet.csv into the desktop folder"},
           {"sync --type handheld", "loads the food and exercise lists of the desktop folder's ToHH onto the handheld"}}},
         &Host::Sync},
        {{"configure",
          {ChoiceOption("--action", ActionWords()).Explained("what the next synchronisation does"),
           Flag("--default").Explained("and every one after it")},
          {},
          "",
          {"choose what the next synchronisation does (and whether it stays the default);",
           "without --action, the settings dialog (a window in zovhost.exe, a question in",
           "the terminal in zovsync)"},
          {{"configure --action handheld", "makes the next synchronisation load the lists"},
           {"configure --action report --default", "makes every synchronisation write the report"}}},
         &Host::Configure},
        {{"mirror",
          {NumberOption("--type", "N|NAME", MirrorTypes()).Explained("the kind of run (default fast)"),
           TextOption("--local", "FILE")
               .Explained("the desktop file, in the desktop folder itself (default DBNAME/GenericDB.DAT)"),
           NumberOption("--side", "S", MirrorSides()).Explained("whose categories count as changed (default changed)")},
          {"DBNAME"},
          "mirror needs one database name",
          {"keep one handheld database and its desktop files in step, both ways"},
          {{"mirror MemoDB", "keeps the handheld's MemoDB and desktop/MemoDB/GenericDB.DAT in step"},
           {"mirror MemoDB --type slow", "compares every record, not only those marked changed"}}},
         &Host::Mirror},
        {{"sample",
          {NumberOption("--days", "N", 0, kMaxSampleDays).Explained("days of diary (default 28)"),
           Flag("--force").Explained("replace the diary and lists that are there")},
          {},
          "",
          {"a sample handheld diary and sample desktop CSV files, for the demo and benchmarks;",
           "refuses to overwrite existing files without --force"},
          {{"sample --days 365", "writes a year of sample diary and the sample lists"}}},
         &Host::Sample},
        {{"chart",
          {TextOption("--from", "DATE"), TextOption("--to", "DATE"),
           NumberOption("--days", "N", 1, static_cast<int32_t>(kLastDiaryDay) + 1), TextOption("--out", "FILE")},
          {},
          "",
          {"the diary as one self-contained HTML page of charts (default ZOVDiet.html in the",
           "desktop folder): weight and its trend, net calories, nutrients, exercise, week by week;",
           "from DATE to DATE (YYYY-MM-DD), or N days from --from or back from --to or the",
           "diary's last day; the whole diary without them"}},
         &Host::Chart},
        {{"lists",
          {TextOption("--out", "DIR"), Flag("--force")},
          {"export|restore"},
          "lists needs export or restore",
          {"export: the handheld's food and exercise lists as the files a load reads (into ToHH",
           "in the desktop folder, or DIR; --force overwrites them); restore: the lists the last",
           "load replaced, kept in the desktop folder's Backup folder, put back on the handheld"}},
         &Host::Lists},
        {{"list",
          {},
          {},
          "",
          {"the handheld's databases and the desktop files the host knows of"},
          {{"list", "shows each database's kind, creator, type, records and last change"}}},
         &Host::List, false},
        {{"dump",
          {},
          {"DBNAME"},
          "dump needs one database name",
          {"a handheld database as readable text"},
          {{"dump ZOVDietDb", "shows the diary's header, blocks and every record"}}},
         &Host::Dump, false},
        {{"info", {}, {}, "", {"the conduit's name, version and information answers"}}, &Host::Info, false},
    };
    return commands;
}

const GlobalOptions kDefaults;

const std::vector<OptionSpec>& GlobalOptionSpecs() {
    static const std::vector<OptionSpec> options = {
        TextOption("--handheld", "DIR").Explained("the handheld folder (default " + kDefaults.handheld + ")"),
        TextOption("--user-folder", "DIR").Explained("the user's desktop folder (default " + kDefaults.userFolder + ")"),
        TextOption("--user", "NAME")
            .Explained("the HotSync user whose actions are stored and used (default " + kDefaults.user + ")"),
        Flag("--quiet").Explained("print errors only"),
        Flag("--verbose").Explained("print the log's empty entries too"),
    };
    return options;
}

std::vector<const CommandSpec*> CommandSpecs() {
    std::vector<const CommandSpec*> specs;
    for (const HostCommand& command : Commands()) specs.push_back(&command.syntax);
    return specs;
}

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const HostCommand& command : Commands()) names.push_back(command.syntax.name);
    return names;
}

const HostCommand* FindCommand(const std::string& name) {
    for (const HostCommand& command : Commands())
        if (command.syntax.name == name) return &command;
    return nullptr;
}

// Writes the help (the whole list, or one command's) to stdout.
int Help(const CommandSpec* only) {
    const std::string text = only ? CommandHelpText(ProgramName(), GlobalOptionSpecs(), *only)
                                  : HelpText(ProgramName(), GlobalOptionSpecs(), CommandSpecs());
    std::fputs(text.c_str(), stdout);
    return 0;
}

int UnknownCommand(const std::string& name) {
    return Usage("unknown command '" + name + "'" + DidYouMean(name, CommandNames()) + "; " + ProgramName() +
                 " --help lists the commands");
}

// --version: this program's and the conduit's.
int Version() {
    std::printf("%s %s\n", ProgramName(), ZOV_VERSION);
    std::unique_ptr<HostBackend> backend = MakeHostBackend();
    std::string error;
    if (!backend->Load(&error)) {
        ErrorLine(error);
        return 1;
    }
    char name[256];
    if (backend->GetConduitName(name, sizeof name) != 0) name[0] = '\0';
    const int32_t version = backend->GetConduitVersion();
    std::printf("conduit %s %d.%d (version number %d)\n", name, (version >> 8) & 0xFF, version & 0xFF, version);
    return 0;
}

// The run's command line as the log's header shows it.
std::string CommandLineText(const std::vector<std::string>& args) {
    std::string text = ProgramName();
    for (const std::string& arg : args) {
        const bool quoted = arg.empty() || arg.find_first_of(" \t'\"") != std::string::npos;
        text += " " + (quoted ? "'" + arg + "'" : arg);
    }
    return text;
}

// The exit status once standard output is written out: output that could
// not be written (a full disk) fails a run that went well otherwise.
int Flushed(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", ProgramName(), std::strerror(errno));
    return status == 0 ? 1 : status;
}

int Run(const std::vector<std::string>& args);

}  // namespace

std::string HostManPage(const std::string& version) {
    ManPageText text;
    text.program = "zovsync";
    text.version = version;
    text.summary = "run the ZOVDiet HotSync conduit against a simulated handheld";
    text.description = {
        "zovsync drives the ZOVDiet conduit as the desktop HotSync host does: one command per run, against a "
        "handheld folder that holds one standard handheld database file per database (NAME.pdb) and the user's "
        "desktop folder. A synchronisation writes the diary report ZOVDiet.csv into the desktop folder, or "
        "rebuilds the handheld's food and exercise lists from ToHH/ZOVFoodDb.csv and ToHH/ZOVExerDb.csv, as the "
        "user's chosen action says.",
        "After a run the host prints the HotSync log entries it made (log ACTIVITY TEXT), appends them to "
        "HotSync.log in the desktop folder after a line with the date, the user and the command, and ends with "
        "one line naming every desktop or handheld file the run wrote, replaced or removed, with its size in "
        "lines or records (changed: desktop/ZOVDiet.csv (304 lines)), or changed: nothing. A run longer than a "
        "second shows its progress on standard error when that is a terminal, on one line that is erased at the "
        "end. A run that waits for another run's lock says so on standard error.",
        "Options take their value as the next argument or after an equals sign (--type=report); -- ends the "
        "options. The global options may come before or after the command.",
    };
    text.globals = GlobalOptionSpecs();
    text.commands = CommandSpecs();
    text.sections = {
        {"EXIT STATUS",
         {"0 when the run did what was asked (and for --help and --version). 1 for any other outcome: a report "
          "or list that was not written, a missing diary or list file, a file or output that cannot be written, "
          "a failed conduit; one line on standard error says why. 2 for a usage error such as an unknown "
          "command, option or type, a value out of range or a missing folder; a usage error prints one line on "
          "standard error and creates and changes nothing."}},
        {"FILES",
         {"DESKTOP/ZOVDiet.csv: the diary report. DESKTOP/ZOVDiet.html: the chart page. DESKTOP/ZOVDietActions.txt: "
          "each user's default and next action. DESKTOP/HotSync.log: the log entries of every run. "
          "DESKTOP/ToHH/ZOVFoodDb.csv and ZOVExerDb.csv: the lists for the handheld. DESKTOP/Backup/ZOVFoodDb.pdb "
          "and ZOVExerDb.pdb: the lists the last load replaced. HANDHELD/NAME.pdb: the handheld's databases."}},
    };
    text.seeAlso = {"wine(1): zovhost.exe, the same host for Windows, runs the conduit's DLL under it",
                    "/usr/share/doc/zovsync/: the copyright and the changes of each version"};
    return ManPage(text);
}

std::string HostCompletion() { return BashCompletion("zovsync", GlobalOptionSpecs(), CommandSpecs()); }

int RunHost(const std::vector<std::string>& args) { return Flushed(Run(args)); }

namespace {

int Run(const std::vector<std::string>& args) {
    ParsedOptions globals;
    size_t next = 0;
    std::string error;
    switch (CommandLineParser::ParseGlobal(GlobalOptionSpecs(), args, &next, &globals, &error)) {
        case ParseOutcome::kUsageError: return Usage(error);
        case ParseOutcome::kVersion: return Version();
        case ParseOutcome::kHelp:
            // "--help sync" as "help sync".
            if (next < args.size()) {
                const HostCommand* command = FindCommand(args[next]);
                return command ? Help(&command->syntax) : UnknownCommand(args[next]);
            }
            return Help(nullptr);
        case ParseOutcome::kParsed: break;
    }
    if (next >= args.size()) return Usage("no command (" + ListWithOr(CommandNames()) + ")");

    const std::string& name = args[next];
    std::vector<std::string> rest(args.begin() + static_cast<long>(next) + 1, args.end());
    if (name == "help") {
        if (rest.empty()) return Help(nullptr);
        const HostCommand* command = rest.size() == 1 ? FindCommand(rest[0]) : nullptr;
        if (rest.size() > 1) return Usage("help takes one command");
        return command ? Help(&command->syntax) : UnknownCommand(rest[0]);
    }
    const HostCommand* command = FindCommand(name);
    if (!command) return UnknownCommand(name);
    ParsedOptions parsed;
    switch (CommandLineParser::ParseCommand(command->syntax, GlobalOptionSpecs(), rest, &parsed, &globals, &error)) {
        case ParseOutcome::kUsageError: return Usage(error);
        case ParseOutcome::kHelp: return Help(&command->syntax);
        case ParseOutcome::kVersion:
        case ParseOutcome::kParsed: break;
    }

    GlobalOptions options;
    if (globals.Has("--handheld")) options.handheld = globals.Text("--handheld");
    if (globals.Has("--user-folder")) options.userFolder = globals.Text("--user-folder");
    if (globals.Has("--user")) options.user = globals.Text("--user");
    if (options.user.empty() || options.user.find_first_of("\t\r\n") != std::string::npos ||
        options.user.size() >= 64)
        return Usage("bad user name '" + options.user + "'");
    if (globals.Has("--quiet") && globals.Has("--verbose")) return Usage("--quiet and --verbose exclude each other");
    options.verbose = globals.Has("--verbose");
    options.runHeader = RunHeaderLine(static_cast<long long>(std::time(nullptr)), options.user, CommandLineText(args));
    if (globals.Has("--quiet") && !DiscardStandardOutput()) {
        ErrorLine("cannot silence the output");
        return 1;
    }

    Host host(options, MakeHostBackend());
    if (!command->reportsChanges) return (host.*command->run)(parsed);
    const std::vector<WatchedPlace> watched = host.Watched(parsed);
    const FileSnapshot before = FileSnapshot::Take(watched);
    const int status = (host.*command->run)(parsed);
    // A usage error has changed nothing and says so in its one line.
    if (status != 2)
        std::printf("%s\n",
                    ChangedLine(before, FileSnapshot::Take(watched, host.FilesWritten()), host.RemovedLeftovers()).c_str());
    return status;
}

}  // namespace

}  // namespace zov::host
