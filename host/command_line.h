// The host's command line as data: the global options and each command's
// options, operands, description and examples. Option parsing, the usage
// errors, --help, help COMMAND, the manual page and the shell completion
// all come from these tables, so a command is added by adding its entry
// (with the handles of its options and the body it runs) and nothing else.
//
// Options are written "--name VALUE" or "--name=VALUE"; "-h" is "--help";
// "--" ends the options (what follows is operands). The global options may
// also follow the command.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zov::host {

enum class OptionKind {
    kFlag,    // present or not
    kText,    // takes any text
    kNumber,  // takes a signed 32-bit decimal number, or a value's name
    kChoice,  // takes one of `choices`
};

// A value a number option takes: its number, the name it may be given by
// instead (may be empty) and what it means, for the help and the manual.
struct NamedValue {
    std::string name;
    int32_t number;
    std::string meaning;
};

// An option of the table, as the code names it: one constant per option
// (command_options.h), whose type is the option's kind. The table's rows are
// built from these handles and a command's body asks ParsedOptions for its
// options with them, so that an option that does not exist, or is asked for
// as another kind, does not compile. Handles are told apart by address, not
// by name: sync's --type and mirror's --type are two options.
template <OptionKind Kind>
struct OptionHandle {
    const char* name;  // "--type"
};
using FlagHandle = OptionHandle<OptionKind::kFlag>;
using TextHandle = OptionHandle<OptionKind::kText>;
using NumberHandle = OptionHandle<OptionKind::kNumber>;
using ChoiceHandle = OptionHandle<OptionKind::kChoice>;

struct OptionSpec {
    std::string name;         // "--type"
    OptionKind kind = OptionKind::kFlag;
    // The handle the row was built from, which its value is found by.
    const void* handle = nullptr;
    std::string placeholder;  // the value in the usage ("N", "DIR"); a choice lists its words instead
    std::vector<std::string> choices;
    // A number option with values takes those numbers and names and no
    // other; names are matched without regard to case.
    std::vector<NamedValue> values;
    // A number outside [min, max] is refused, the range named in the error.
    bool limited = false;
    int32_t min = 0;
    int32_t max = 0;
    // What the option does, in a user's words (help COMMAND, the manual).
    std::string help;

    OptionSpec& Explained(std::string text) {
        help = std::move(text);
        return *this;
    }
};

// The table's rows, from their handles: "--stats", "--type N" with named
// values, "--days N" within a range, "--action report|...", "--user NAME".
// The row keeps the handle's address: a handle lives as long as the program
// (a temporary one does not compile).
template <OptionKind Kind>
OptionSpec OptionRow(const OptionHandle<Kind>& handle, std::string placeholder = std::string()) {
    OptionSpec option;
    option.name = handle.name;
    option.kind = Kind;
    option.handle = &handle;
    option.placeholder = std::move(placeholder);
    return option;
}
template <OptionKind Kind>
OptionSpec OptionRow(const OptionHandle<Kind>&&, std::string = std::string()) = delete;

inline OptionSpec Flag(const FlagHandle& handle) { return OptionRow(handle); }
inline OptionSpec TextOption(const TextHandle& handle, std::string placeholder) {
    return OptionRow(handle, std::move(placeholder));
}
inline OptionSpec NumberOption(const NumberHandle& handle, std::string placeholder) {
    return OptionRow(handle, std::move(placeholder));
}
inline OptionSpec NumberOption(const NumberHandle& handle, std::string placeholder, int32_t min, int32_t max) {
    OptionSpec option = OptionRow(handle, std::move(placeholder));
    option.limited = true;
    option.min = min;
    option.max = max;
    return option;
}
inline OptionSpec NumberOption(const NumberHandle& handle, std::string placeholder, std::vector<NamedValue> values) {
    OptionSpec option = OptionRow(handle, std::move(placeholder));
    option.values = std::move(values);
    return option;
}
inline OptionSpec ChoiceOption(const ChoiceHandle& handle, std::vector<std::string> choices) {
    OptionSpec option = OptionRow(handle);
    option.choices = std::move(choices);
    return option;
}
OptionSpec Flag(const FlagHandle&&) = delete;
OptionSpec TextOption(const TextHandle&&, std::string) = delete;
OptionSpec NumberOption(const NumberHandle&&, std::string) = delete;
OptionSpec NumberOption(const NumberHandle&&, std::string, int32_t, int32_t) = delete;
OptionSpec NumberOption(const NumberHandle&&, std::string, std::vector<NamedValue>) = delete;
OptionSpec ChoiceOption(const ChoiceHandle&&, std::vector<std::string>) = delete;

// A command line of the manual's EXAMPLES: the arguments after the program
// name, and what the run does.
struct CommandExample {
    std::string args;
    std::string what;
};

struct CommandSpec {
    std::string name;
    std::vector<OptionSpec> options;
    // The operands the command needs, all of them ("DBNAME"), and the usage
    // error when a different number is given. A command without operands
    // refuses any argument that is not one of its options.
    std::vector<std::string> operands;
    std::string operandError;
    // The --help text, one string per line as it is printed.
    std::vector<std::string> description;
    // For the manual's EXAMPLES; an entry may leave them out.
    std::vector<CommandExample> examples = {};
};

// What one parse found: the options given, asked for by their handles, and
// the operands in order. Asking for an option the parsed table does not
// hold is a mistake in the program, not in the command line: it stops the
// program with a line naming the option, so that the first run of that
// code shows it (no answer of "not given" hides it).
class ParsedOptions {
public:
    // Whether the flag was given.
    bool Get(const FlagHandle& option) const { return Find(&option, option.name) != nullptr; }
    // The text given (may be empty), or nothing when the option was not.
    std::optional<std::string> Get(const TextHandle& option) const;
    // The word given, or nothing.
    std::optional<std::string> Get(const ChoiceHandle& option) const;
    // The number given (a name given for it as its number), or nothing.
    std::optional<int32_t> Get(const NumberHandle& option) const;

    std::vector<std::string> operands;

private:
    friend class CommandLineParser;
    // The text of the option at `handle`, or null when not given; stops the
    // program when `handle` is none of the table's.
    const std::string* Find(const void* handle, const char* name) const;

    std::set<const void*> known_;
    std::map<const void*, std::string> values_;
    std::map<const void*, int32_t> numbers_;
};

enum class ParseOutcome { kParsed, kHelp, kVersion, kUsageError };

class CommandLineParser {
public:
    // The global options, given before the command: parsing stops at the
    // first argument that is not an option; *next is its index. --help (or
    // -h) gives kHelp and --version kVersion, *next then the argument after
    // it.
    static ParseOutcome ParseGlobal(const std::vector<OptionSpec>& options, const std::vector<std::string>& args,
                                    size_t* next, ParsedOptions* parsed, std::string* error);
    // A command's arguments (everything after its name). --help (or -h)
    // among them gives kHelp; a global option among them goes to *globals.
    static ParseOutcome ParseCommand(const CommandSpec& command, const std::vector<OptionSpec>& globalOptions,
                                     const std::vector<std::string>& args, ParsedOptions* parsed,
                                     ParsedOptions* globals, std::string* error);
};

// The option as the usage shows it: "[--type N|NAME]"; a command's usage:
// "dump DBNAME", "sync [--type N|NAME] [--stats]".
std::string OptionSynopsis(const OptionSpec& option);
std::string CommandSynopsis(const CommandSpec& command);

// "report (0), handheld (3) or nothing (6)": a number option's values, the
// numbers without a name as "4".
std::string ValueList(const OptionSpec& option);

// "report, handheld, desktop or nothing".
std::string ListWithOr(const std::vector<std::string>& words);

// The --help text: the usage line from `program` and `globals`, then the
// entry of every command in `commands` and of the help itself.
std::string HelpText(const std::string& program, const std::vector<OptionSpec>& globals,
                     const std::vector<const CommandSpec*>& commands);
// help COMMAND: the usage line, the command's entry, each of its options
// with what it does and the values it takes, and the global options.
std::string CommandHelpText(const std::string& program, const std::vector<OptionSpec>& globals,
                            const CommandSpec& command);

}  // namespace zov::host
