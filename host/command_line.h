// The host's command line as data: the global options and each command's
// options, operands, description and examples. Option parsing, the usage
// errors, --help, help COMMAND, the manual page and the shell completion
// all come from these tables, so a command is added by adding its entry and
// nothing else.
//
// Options are written "--name VALUE" or "--name=VALUE"; "-h" is "--help";
// "--" ends the options (what follows is operands). The global options may
// also follow the command.
#pragma once

#include <cstdint>
#include <map>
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

struct OptionSpec {
    std::string name;         // "--type"
    OptionKind kind = OptionKind::kFlag;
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

// The table's rows: "--stats", "--type N" with named values, "--days N"
// within a range, "--action report|...", "--user NAME".
inline OptionSpec Flag(std::string name) {
    OptionSpec option;
    option.name = std::move(name);
    return option;
}
inline OptionSpec TextOption(std::string name, std::string placeholder) {
    OptionSpec option = Flag(std::move(name));
    option.kind = OptionKind::kText;
    option.placeholder = std::move(placeholder);
    return option;
}
inline OptionSpec NumberOption(std::string name, std::string placeholder) {
    OptionSpec option = TextOption(std::move(name), std::move(placeholder));
    option.kind = OptionKind::kNumber;
    return option;
}
inline OptionSpec NumberOption(std::string name, std::string placeholder, int32_t min, int32_t max) {
    OptionSpec option = NumberOption(std::move(name), std::move(placeholder));
    option.limited = true;
    option.min = min;
    option.max = max;
    return option;
}
inline OptionSpec NumberOption(std::string name, std::string placeholder, std::vector<NamedValue> values) {
    OptionSpec option = NumberOption(std::move(name), std::move(placeholder));
    option.values = std::move(values);
    return option;
}
inline OptionSpec ChoiceOption(std::string name, std::vector<std::string> choices) {
    OptionSpec option = Flag(std::move(name));
    option.kind = OptionKind::kChoice;
    option.choices = std::move(choices);
    return option;
}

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

// What one parse found: option values by name, and the operands in order.
class ParsedOptions {
public:
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The text given for `name`; empty for a flag or an option not given.
    std::string Text(const std::string& name) const;
    // The value of a number option (a name given for it as its number), or
    // `fallback` when it was not given.
    int32_t Number(const std::string& name, int32_t fallback) const;

    std::vector<std::string> operands;

private:
    friend class CommandLineParser;
    std::map<std::string, std::string> values_;
    std::map<std::string, int32_t> numbers_;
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
