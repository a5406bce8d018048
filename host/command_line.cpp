#include "host/command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zov::host {

namespace {

// Descriptions start in this column; a synopsis that reaches it puts its
// description on the lines below.
constexpr size_t kDescriptionColumn = 27;

bool IsOption(const std::string& arg) { return arg.rfind("--", 0) == 0; }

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

// Takes the option at args[*i] (known to be `option`) with its value, if it
// has one; false with *error set when the value is missing or refused.
bool TakeOption(const OptionSpec& option, const std::vector<std::string>& args, size_t* i,
                       std::map<std::string, std::string>* values, std::map<std::string, int32_t>* numbers,
                       std::string* error) {
    if (option.kind == OptionKind::kFlag) {
        (*values)[option.name] = "";
        return true;
    }
    if (*i + 1 >= args.size()) {
        switch (option.kind) {
            case OptionKind::kNumber: *error = option.name + " needs a number"; break;
            case OptionKind::kChoice: *error = option.name + " needs " + ListWithOr(option.choices); break;
            default: *error = option.name + " needs a value"; break;
        }
        return false;
    }
    const std::string& value = args[++*i];
    if (option.kind == OptionKind::kNumber) {
        int32_t number = 0;
        if (!ParseNumber(value, &number) || (option.limited && (number < option.min || number > option.max))) {
            *error = "bad number for " + option.name + ": '" + value + "'";
            if (option.limited) *error += " (" + std::to_string(option.min) + " to " + std::to_string(option.max) + ")";
            return false;
        }
        (*numbers)[option.name] = number;
    } else if (option.kind == OptionKind::kChoice) {
        bool known = false;
        for (const std::string& choice : option.choices) known = known || choice == value;
        if (!known) {
            *error = "unknown " + option.name.substr(2) + " '" + value + "' (" + ListWithOr(option.choices) + ")";
            return false;
        }
    }
    (*values)[option.name] = value;
    return true;
}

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

std::string ParsedOptions::Text(const std::string& name) const {
    auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
}

int32_t ParsedOptions::Number(const std::string& name, int32_t fallback) const {
    auto found = numbers_.find(name);
    return found == numbers_.end() ? fallback : found->second;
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
    size_t i = 0;
    for (; i < args.size() && IsOption(args[i]); ++i) {
        if (args[i] == "--help") {
            *next = i + 1;
            return ParseOutcome::kHelp;
        }
        const OptionSpec* option = FindOption(options, args[i]);
        if (!option) {
            *error = "unknown option '" + args[i] + "'";
            return ParseOutcome::kUsageError;
        }
        if (!TakeOption(*option, args, &i, &parsed->values_, &parsed->numbers_, error))
            return ParseOutcome::kUsageError;
    }
    *next = i;
    return ParseOutcome::kParsed;
}

ParseOutcome CommandLineParser::ParseCommand(const CommandSpec& command, const std::vector<std::string>& args,
                                             ParsedOptions* parsed, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") return ParseOutcome::kHelp;
        const OptionSpec* option = IsOption(args[i]) ? FindOption(command.options, args[i]) : nullptr;
        if (option) {
            if (!TakeOption(*option, args, &i, &parsed->values_, &parsed->numbers_, error))
                return ParseOutcome::kUsageError;
        } else if (!IsOption(args[i]) && !command.operands.empty()) {
            parsed->operands.push_back(args[i]);
        } else {
            *error = "unknown option for " + command.name + ": '" + args[i] + "'";
            return ParseOutcome::kUsageError;
        }
    }
    if (parsed->operands.size() != command.operands.size() && !command.operands.empty()) {
        *error = command.operandError;
        return ParseOutcome::kUsageError;
    }
    return ParseOutcome::kParsed;
}

std::string HelpText(const std::string& program, const std::vector<OptionSpec>& globals,
                     const std::vector<const CommandSpec*>& commands, const CommandSpec* only) {
    std::string text = program;
    for (const OptionSpec& option : globals) text += " " + OptionSynopsis(option);
    text += " COMMAND [OPTIONS]\n";
    if (only) return text + Entry(CommandSynopsis(*only), only->description);
    for (const CommandSpec* command : commands) text += Entry(CommandSynopsis(*command), command->description);
    return text + Entry("--help, COMMAND --help", {"from the one command table that also drives option parsing"});
}

}  // namespace zov::host
