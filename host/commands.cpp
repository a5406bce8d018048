// The host's command table: every command with its options (built from the
// handles of command_options.h), operands, help and examples, and the body
// that runs it (command_*.cpp). The help, the manual page, the completion
// and the parsing of the command line all come from it.
#include "host/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "conduit/action_dialog_model.h"
#include "host/command_bodies.h"
#include "host/command_line.h"
#include "host/command_options.h"
#include "host/display_text.h"
#include "host/file_changes.h"
#include "host/host_backend.h"
#include "host/host_run.h"
#include "host/man_page.h"
#include "host/sample.h"
#include "host/suggestions.h"
#include "report/chart_buckets.h"

namespace zov::host {

namespace {

// The words configure --action takes: the actions' names.
std::vector<std::string> ActionWords() {
    std::vector<std::string> words;
    for (const ActionRow& row : kActionRows) words.push_back(row.name);
    return words;
}

// One command: what it takes and what --help says of it, and what runs it;
// whether the run ends with the changed line (every command that may write
// files; not those that only read and answer), and the option naming a file
// or folder it writes that may lie outside both folders, which that line
// then watches too.
struct HostCommand {
    CommandSpec syntax;
    int (*run)(HostRun& run, const ParsedOptions& args);
    bool reportsChanges = true;
    const TextHandle* writesTo = nullptr;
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
          {NumberOption(kSyncTypeOption, "N|NAME", SyncTypes())
               .Explained("the action to run in place of the user's stored next action"),
           Flag(kStatsFlag).Explained("one line per handheld call the run made, with its count"),
           Flag(kNoWaitFlag).Explained("fail at once while another run holds the handheld folder, instead of waiting")},
          {},
          "",
          {"one synchronisation, as the desktop host runs it: the action given, or the",
           "user's stored next action (write the report, load the lists, or nothing)"},
          {{"sync", "runs the user's next action, then returns it to the default"},
           {"sync --type report", "writes the diary report ZOVDiet.csv into the desktop folder"},
           {"sync --type handheld", "loads the food and exercise lists of the desktop folder's ToHH onto the handheld"}}},
         &RunSync},
        {{"configure",
          {ChoiceOption(kActionOption, ActionWords()).Explained("what the next synchronisation does"),
           Flag(kDefaultFlag).Explained("and every one after it")},
          {},
          "",
          {"choose what the next synchronisation does (and whether it stays the default);",
           "without --action, the settings dialog (a window in zovhost.exe, a question in",
           "the terminal in zovsync)"},
          {{"configure --action handheld", "makes the next synchronisation load the lists"},
           {"configure --action report --default", "makes every synchronisation write the report"}}},
         &RunConfigure},
        {{"mirror",
          {NumberOption(kMirrorTypeOption, "N|NAME", MirrorTypes()).Explained("the kind of run (default fast)"),
           TextOption(kLocalOption, "FILE")
               .Explained("the desktop file, in the desktop folder itself (default DBNAME/GenericDB.DAT)"),
           NumberOption(kSideOption, "S", MirrorSides()).Explained("whose categories count as changed (default changed)")},
          {"DBNAME"},
          "mirror needs one database name",
          {"keep one handheld database and its desktop files in step, both ways"},
          {{"mirror MemoDB", "keeps the handheld's MemoDB and desktop/MemoDB/GenericDB.DAT in step"},
           {"mirror MemoDB --type slow", "compares every record, not only those marked changed"}}},
         &RunMirror},
        {{"sample",
          {NumberOption(kSampleDaysOption, "N", 0, kMaxSampleDays).Explained("days of diary (default 28)"),
           Flag(kSampleForceFlag).Explained("replace the diary and lists that are there")},
          {},
          "",
          {"a sample handheld diary and sample desktop CSV files, for the demo and benchmarks;",
           "refuses to overwrite existing files without --force"},
          {{"sample --days 365", "writes a year of sample diary and the sample lists"}}},
         &RunSample},
        {{"chart",
          {TextOption(kFromOption, "DATE"), TextOption(kToOption, "DATE"),
           NumberOption(kChartDaysOption, "N", 1, static_cast<int32_t>(kLastDiaryDay) + 1),
           TextOption(kChartOutOption, "FILE")},
          {},
          "",
          {"the diary as one self-contained HTML page of charts (default ZOVDiet.html in the",
           "desktop folder): weight and its trend, net calories, nutrients, exercise, week by week;",
           "from DATE to DATE (YYYY-MM-DD), or N days from --from or back from --to or the",
           "diary's last day; the whole diary without them"}},
         &RunChart, true, &kChartOutOption},
        {{"lists",
          {TextOption(kListsOutOption, "DIR"), Flag(kListsForceFlag)},
          {"export|restore"},
          "lists needs export or restore",
          {"export: the handheld's food and exercise lists as the files a load reads (into ToHH",
           "in the desktop folder, or DIR; --force overwrites them); restore: the lists the last",
           "load replaced, kept in the desktop folder's Backup folder, put back on the handheld"}},
         &RunLists, true, &kListsOutOption},
        {{"list",
          {},
          {},
          "",
          {"the handheld's databases and the desktop files the host knows of"},
          {{"list", "shows each database's kind, creator, type, records and last change"}}},
         &RunList, false},
        {{"dump",
          {},
          {"DBNAME"},
          "dump needs one database name",
          {"a handheld database as readable text"},
          {{"dump ZOVDietDb", "shows the diary's header, blocks and every record"}}},
         &RunDump, false},
        {{"info", {}, {}, "", {"the conduit's name, version and information answers"}}, &RunInfo, false},
    };
    return commands;
}

const GlobalOptions kDefaults;

const std::vector<OptionSpec>& GlobalOptionSpecs() {
    static const std::vector<OptionSpec> options = {
        TextOption(kHandheldOption, "DIR").Explained("the handheld folder (default " + kDefaults.handheld + ")"),
        TextOption(kUserFolderOption, "DIR")
            .Explained("the user's desktop folder (default " + kDefaults.userFolder + ")"),
        TextOption(kUserOption, "NAME")
            .Explained("the HotSync user whose actions are stored and used (default " + kDefaults.user + ")"),
        Flag(kQuietFlag).Explained("print errors only"),
        Flag(kVerboseFlag).Explained("print the log's empty entries too"),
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
int Version(const Platform& platform) {
    std::printf("%s %s\n", ProgramName(), ZOV_VERSION);
    std::unique_ptr<HostBackend> backend = MakeHostBackend(platform);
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

// The files a run of `command` may change, for the changed line: the
// handheld and desktop folders, and a file or folder it writes elsewhere.
// On the disk, where the line's snapshots look.
std::vector<WatchedPlace> Watched(const HostCommand& command, const GlobalOptions& options,
                                  const ParsedOptions& args) {
    std::vector<WatchedPlace> places = {{"desktop", options.userFolder, true}, {"handheld", options.handheld, true}};
    // A page written outside both folders is watched on its own.
    const std::string out = command.writesTo ? args.Get(*command.writesTo).value_or("") : "";
    if (!out.empty()) {
        std::error_code error;
        const std::filesystem::path page = std::filesystem::absolute(out, error).lexically_normal();
        bool inside = false;
        for (const WatchedPlace& place : places) {
            const std::filesystem::path folder = std::filesystem::absolute(place.path, error).lexically_normal();
            const std::filesystem::path relative = page.lexically_relative(folder);
            inside = inside || (!relative.empty() && *relative.begin() != "..");
        }
        if (!inside) places.push_back({out, out, std::filesystem::is_directory(out, error)});
    }
    return places;
}

int Run(const Platform& platform, const std::vector<std::string>& args);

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

int RunHost(const Platform& platform, const std::vector<std::string>& args) { return Flushed(Run(platform, args)); }

namespace {

int Run(const Platform& platform, const std::vector<std::string>& args) {
    ParsedOptions globals;
    size_t next = 0;
    std::string error;
    switch (CommandLineParser::ParseGlobal(GlobalOptionSpecs(), args, &next, &globals, &error)) {
        case ParseOutcome::kUsageError: return Usage(error);
        case ParseOutcome::kVersion: return Version(platform);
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
    options.handheld = globals.Get(kHandheldOption).value_or(options.handheld);
    options.userFolder = globals.Get(kUserFolderOption).value_or(options.userFolder);
    options.user = globals.Get(kUserOption).value_or(options.user);
    if (options.user.empty() || options.user.find_first_of("\t\r\n") != std::string::npos ||
        options.user.size() >= 64)
        return Usage("bad user name '" + options.user + "'");
    const bool quiet = globals.Get(kQuietFlag);
    options.verbose = globals.Get(kVerboseFlag);
    if (quiet && options.verbose) return Usage("--quiet and --verbose exclude each other");
    options.runHeader = RunHeaderLine(static_cast<long long>(std::time(nullptr)), options.user, CommandLineText(args));
    if (quiet && !DiscardStandardOutput()) {
        ErrorLine("cannot silence the output");
        return 1;
    }

    HostRun run(platform, options, MakeHostBackend(platform));
    if (!command->reportsChanges) return command->run(run, parsed);
    const std::vector<WatchedPlace> watched = Watched(*command, options, parsed);
    const FileSnapshot before = FileSnapshot::Take(watched);
    const int status = command->run(run, parsed);
    // A usage error has changed nothing and says so in its one line.
    if (status != 2)
        std::printf("%s\n",
                    ChangedLine(before, FileSnapshot::Take(watched, run.FilesWritten()), run.RemovedLeftovers()).c_str());
    return status;
}

}  // namespace

}  // namespace zov::host
