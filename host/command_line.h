// The host's command line as data: the global options and each command's
// options, operands and description. Option parsing, the usage errors and
// --help all come from these tables, so a command is added by adding its
// entry and nothing else.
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
    kNumber,  // takes a signed 32-bit decimal number
    kChoice,  // takes one of `choices`
};

struct OptionSpec {
    std::string name;         // "--type"
    OptionKind kind = OptionKind::kFlag;
    std::string placeholder;  // the value in the usage ("N", "DIR"); a choice lists its words instead
    std::vector<std::string> choices;
    // A number outside [min, max] is refused, the range named in the error.
    bool limited = false;
    int32_t min = 0;
    int32_t max = 0;
};

// The table's rows: "--stats", "--type N", "--days N" within a range,
// "--action report|...", "--user NAME".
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
inline OptionSpec ChoiceOption(std::string name, std::vector<std::string> choices) {
    OptionSpec option = Flag(std::move(name));
    option.kind = OptionKind::kChoice;
    option.choices = std::move(choices);
    return option;
}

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
};

// What one parse found: option values by name, and the operands in order.
class ParsedOptions {
public:
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The text given for `name`; empty for a flag or an option not given.
    std::string Text(const std::string& name) const;
    // The value of a number option, or `fallback` when it was not given.
    int32_t Number(const std::string& name, int32_t fallback) const;

    std::vector<std::string> operands;

private:
    friend class CommandLineParser;
    std::map<std::string, std::string> values_;
    std::map<std::string, int32_t> numbers_;
};

enum class ParseOutcome { kParsed, kHelp, kUsageError };

class CommandLineParser {
public:
    // The global options, given before the command: parsing stops at the
    // first argument that is not an option; *next is its index.
    static ParseOutcome ParseGlobal(const std::vector<OptionSpec>& options, const std::vector<std::string>& args,
                                    size_t* next, ParsedOptions* parsed, std::string* error);
    // A command's arguments (everything after its name). "--help" among
    // them gives kHelp.
    static ParseOutcome ParseCommand(const CommandSpec& command, const std::vector<std::string>& args,
                                     ParsedOptions* parsed, std::string* error);
};

// The option as the usage shows it: "[--type N]"; a command's usage:
// "dump DBNAME", "sync [--type N] [--stats]".
std::string OptionSynopsis(const OptionSpec& option);
std::string CommandSynopsis(const CommandSpec& command);

// "report, handheld, desktop or nothing".
std::string ListWithOr(const std::vector<std::string>& words);

// The --help text: the usage line from `program` and `globals`, then the
// entry of every command in `commands` and of --help itself; with `only`,
// the usage line and that command's entry.
std::string HelpText(const std::string& program, const std::vector<OptionSpec>& globals,
                     const std::vector<const CommandSpec*>& commands, const CommandSpec* only);

}  // namespace zov::host
