#include "host/command_line.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "host/suggestions.h"

namespace zov::host {

namespace {

// Descriptions start in this column; a synopsis that reaches it puts its
// description on the lines below.
constexpr size_t kDescriptionColumn = 27;

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }
bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

bool SameWithoutCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool ParseNumber(const std::string& text, int32_t* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (*end || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

const OptionSpec* FindOption(const std::vector<OptionSpec>& options, const std::string& name) {
    for (const OptionSpec& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

std::vector<std::string> OptionNames(const std::vector<OptionSpec>& options) {
    std::vector<std::string> names;
    for (const OptionSpec& option : options) names.push_back(option.name);
    return names;
}

// "  SYNOPSIS   first line of the description\n" and the further lines
// below it, indented to the description column.
std::string Entry(const std::string& synopsis, const std::vector<std::string>& description) {
    std::string text = "  " + synopsis;
    size_t line = 0;
    if (text.size() <= kDescriptionColumn && !description.empty()) {
        text += std::string(text.size() < kDescriptionColumn ? kDescriptionColumn - text.size() : 1, ' ');
        text += description[line++];
    }
    text += '\n';
    for (; line < description.size(); ++line) text += std::string(kDescriptionColumn, ' ') + description[line] + '\n';
    return text;
}

// An option's entry in help COMMAND: what it does, then one line per value.
std::string OptionEntry(const OptionSpec& option) {
    std::string synopsis = OptionSynopsis(option);
    synopsis = synopsis.substr(1, synopsis.size() - 2);  // without the brackets
    std::vector<std::string> lines;
    if (!option.help.empty()) lines.push_back(option.help);
    for (const NamedValue& value : option.values) {
        const std::string number = std::to_string(value.number);
        lines.push_back("  " + (value.name.empty() ? number : value.name + " (" + number + ")") + ": " + value.meaning);
    }
    return Entry(synopsis, lines);
}

// The number a value of `option` stands for: a name (in any case) or one of
// its numbers; false when it is neither.
bool ValueNumber(const OptionSpec& option, const std::string& text, int32_t* number) {
    for (const NamedValue& value : option.values) {
        if (!value.name.empty() && SameWithoutCase(value.name, text)) {
            *number = value.number;
            return true;
        }
    }
    if (!ParseNumber(text, number)) return false;
    for (const NamedValue& value : option.values)
        if (value.number == *number) return true;
    return false;
}

// Takes the option in `arg` (known to be `option`; "--name" with its value
// in the next argument, or "--name=value") with its value, if it has one;
// false with *error set when the value is missing or refused.
bool TakeOption(const OptionSpec& option, const std::string& arg, const std::vector<std::string>& args, size_t* i,
                std::map<const void*, std::string>* values, std::map<const void*, int32_t>* numbers,
                std::string* error) {
    const size_t equals = arg.find('=');
    if (option.kind == OptionKind::kFlag) {
        if (equals != std::string::npos) {
            *error = option.name + " takes no value";
            return false;
        }
        (*values)[option.handle] = "";
        return true;
    }
    std::string value;
    if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
    } else if (*i + 1 < args.size()) {
        value = args[++*i];
    } else {
        switch (option.kind) {
            case OptionKind::kNumber:
                *error = option.name + (option.values.empty() ? " needs a number" : " needs " + ValueList(option));
                break;
            case OptionKind::kChoice: *error = option.name + " needs " + ListWithOr(option.choices); break;
            default: *error = option.name + " needs a value"; break;
        }
        return false;
    }
    if (option.kind == OptionKind::kNumber && !option.values.empty()) {
        int32_t number = 0;
        if (!ValueNumber(option, value, &number)) {
            *error = "unknown " + option.name.substr(2) + " '" + value + "' for " + option.name + " (" +
                     ValueList(option) + ")";
            return false;
        }
        (*numbers)[option.handle] = number;
    } else if (option.kind == OptionKind::kNumber) {
        int32_t number = 0;
        if (!ParseNumber(value, &number) || (option.limited && (number < option.min || number > option.max))) {
            *error = "bad number for " + option.name + ": '" + value + "'";
            if (option.limited) *error += " (" + std::to_string(option.min) + " to " + std::to_string(option.max) + ")";
            return false;
        }
        (*numbers)[option.handle] = number;
    } else if (option.kind == OptionKind::kChoice) {
        bool known = false;
        for (const std::string& choice : option.choices) known = known || choice == value;
        if (!known) {
            *error = "unknown " + option.name.substr(2) + " '" + value + "' (" + ListWithOr(option.choices) + ")";
            return false;
        }
    }
    (*values)[option.handle] = value;
    return true;
}

std::string OptionName(const std::string& arg) { return arg.substr(0, arg.find('=')); }

}  // namespace

std::string OptionSynopsis(const OptionSpec& option) {
    std::string text = "[" + option.name;
    if (option.kind == OptionKind::kChoice) {
        text += ' ';
        for (size_t i = 0; i < option.choices.size(); ++i) text += (i ? "|" : "") + option.choices[i];
    } else if (option.kind != OptionKind::kFlag) {
        text += " " + option.placeholder;
    }
    return text + "]";
}

std::string CommandSynopsis(const CommandSpec& command) {
    std::string text = command.name;
    for (const std::string& operand : command.operands) text += " " + operand;
    for (const OptionSpec& option : command.options) text += " " + OptionSynopsis(option);
    return text;
}

std::string ValueList(const OptionSpec& option) {
    std::vector<std::string> words;
    for (const NamedValue& value : option.values) {
        const std::string number = std::to_string(value.number);
        words.push_back(value.name.empty() ? number : value.name + " (" + number + ")");
    }
    return ListWithOr(words);
}

const std::string* ParsedOptions::Find(const void* handle, const char* name) const {
    if (known_.count(handle) == 0) {
        std::fprintf(stderr, "internal error: the option %s is asked of a command line that does not take it\n",
                     name);
        std::abort();
    }
    const auto found = values_.find(handle);
    return found == values_.end() ? nullptr : &found->second;
}

std::optional<std::string> ParsedOptions::Get(const TextHandle& option) const {
    const std::string* value = Find(&option, option.name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::optional<std::string> ParsedOptions::Get(const ChoiceHandle& option) const {
    const std::string* value = Find(&option, option.name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::optional<int32_t> ParsedOptions::Get(const NumberHandle& option) const {
    if (!Find(&option, option.name)) return std::nullopt;
    const auto found = numbers_.find(&option);
    return found == numbers_.end() ? std::nullopt : std::optional<int32_t>(found->second);
}

std::string ListWithOr(const std::vector<std::string>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

ParseOutcome CommandLineParser::ParseGlobal(const std::vector<OptionSpec>& options,
                                            const std::vector<std::string>& args, size_t* next,
                                            ParsedOptions* parsed, std::string* error) {
    for (const OptionSpec& option : options) parsed->known_.insert(option.handle);
    size_t i = 0;
    for (; i < args.size() && IsOption(args[i]); ++i) {
        if (args[i] == "--") {
            ++i;
            break;
        }
        if (IsHelp(args[i]) || args[i] == "--version") {
            *next = i + 1;
            return IsHelp(args[i]) ? ParseOutcome::kHelp : ParseOutcome::kVersion;
        }
        const OptionSpec* option = FindOption(options, OptionName(args[i]));
        if (!option) {
            *error = "unknown option '" + args[i] + "'" + DidYouMean(OptionName(args[i]), OptionNames(options));
            return ParseOutcome::kUsageError;
        }
        if (!TakeOption(*option, args[i], args, &i, &parsed->values_, &parsed->numbers_, error))
            return ParseOutcome::kUsageError;
    }
    *next = i;
    return ParseOutcome::kParsed;
}

ParseOutcome CommandLineParser::ParseCommand(const CommandSpec& command, const std::vector<OptionSpec>& globalOptions,
                                             const std::vector<std::string>& args, ParsedOptions* parsed,
                                             ParsedOptions* globals, std::string* error) {
    for (const OptionSpec& option : command.options) parsed->known_.insert(option.handle);
    for (const OptionSpec& option : globalOptions) globals->known_.insert(option.handle);
    // Help wins over every other argument, so that it never runs anything.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (IsHelp(arg)) return ParseOutcome::kHelp;
    }
    bool operandsOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
        } else if (!operandsOnly && IsOption(arg)) {
            const std::string name = OptionName(arg);
            if (const OptionSpec* option = FindOption(command.options, name)) {
                if (!TakeOption(*option, arg, args, &i, &parsed->values_, &parsed->numbers_, error))
                    return ParseOutcome::kUsageError;
            } else if (const OptionSpec* global = FindOption(globalOptions, name)) {
                if (!TakeOption(*global, arg, args, &i, &globals->values_, &globals->numbers_, error))
                    return ParseOutcome::kUsageError;
            } else {
                std::vector<std::string> known = OptionNames(command.options);
                for (const std::string& other : OptionNames(globalOptions)) known.push_back(other);
                *error = "unknown option for " + command.name + ": '" + arg + "'" + DidYouMean(name, known);
                return ParseOutcome::kUsageError;
            }
        } else if (!command.operands.empty()) {
            parsed->operands.push_back(arg);
        } else {
            *error = command.name + " takes no operand: '" + arg + "'";
            return ParseOutcome::kUsageError;
        }
    }
    if (parsed->operands.size() != command.operands.size() && !command.operands.empty()) {
        *error = command.operandError;
        return ParseOutcome::kUsageError;
    }
    return ParseOutcome::kParsed;
}

namespace {

std::string UsageLine(const std::string& program, const std::vector<OptionSpec>& globals) {
    std::string text = program;
    for (const OptionSpec& option : globals) text += " " + OptionSynopsis(option);
    return text + " COMMAND [OPTIONS]\n";
}

}  // namespace

std::string HelpText(const std::string& program, const std::vector<OptionSpec>& globals,
                     const std::vector<const CommandSpec*>& commands) {
    std::string text = UsageLine(program, globals);
    for (const CommandSpec* command : commands) text += Entry(CommandSynopsis(*command), command->description);
    return text + Entry("--help, -h, help COMMAND, --version",
                        {"this list; a command's options and what each value means; the version of " + program,
                         "and of the conduit"});
}

std::string CommandHelpText(const std::string& program, const std::vector<OptionSpec>& globals,
                            const CommandSpec& command) {
    std::string text = UsageLine(program, globals) + Entry(CommandSynopsis(command), command.description);
    if (!command.options.empty()) {
        text += "options:\n";
        for (const OptionSpec& option : command.options) text += OptionEntry(option);
    }
    text += "global options, before or after the command:\n";
    for (const OptionSpec& option : globals) text += OptionEntry(option);
    return text;
}

}  // namespace zov::host
