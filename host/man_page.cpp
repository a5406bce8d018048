#include "host/man_page.h"

namespace zov::host {

namespace {

std::string Bold(const std::string& text) { return ".B " + TroffEscaped(text) + "\n"; }

// The option as the manual's term shows it: "--type N|NAME".
std::string OptionTerm(const OptionSpec& option) {
    const std::string synopsis = OptionSynopsis(option);
    return synopsis.substr(1, synopsis.size() - 2);
}

std::string OptionItem(const OptionSpec& option) {
    return ".TP\n" + Bold(OptionTerm(option)) + TroffEscaped(option.help) + "\n";
}

// A table (tbl) of an option's values: name, number, meaning.
std::string ValueTable(const std::string& title, const OptionSpec& option) {
    std::string table = ".PP\n" + Bold(title) + ".TS\ntab(@);\nlB lB lB\nl l lx.\nname@number@meaning\n";
    for (const NamedValue& value : option.values) {
        table += (value.name.empty() ? "\\(em" : TroffEscaped(value.name)) + "@" + std::to_string(value.number) +
                 "@T{\n" + TroffEscaped(value.meaning) + "\nT}\n";
    }
    return table + ".TE\n";
}

// The words a shell completes for an option's value, or a compgen action.
std::string CompletionOfValue(const OptionSpec& option) {
    if (option.kind == OptionKind::kChoice) {
        std::string words;
        for (const std::string& choice : option.choices) words += (words.empty() ? "" : " ") + choice;
        return "-W '" + words + "'";
    }
    if (option.kind == OptionKind::kNumber && !option.values.empty()) {
        std::string words;
        for (const NamedValue& value : option.values)
            words += (words.empty() ? "" : " ") + (value.name.empty() ? "" : value.name + " ") + std::to_string(value.number);
        return "-W '" + words + "'";
    }
    if (option.placeholder == "DIR") return "-d";
    if (option.placeholder == "FILE") return "-f";
    return "";
}

std::string OptionWords(const std::vector<OptionSpec>& options) {
    std::string words;
    for (const OptionSpec& option : options) words += (words.empty() ? "" : " ") + option.name;
    return words;
}

// The case arms that complete the values of `options` after their name.
std::string ValueArms(const std::vector<OptionSpec>& options, const std::string& indent) {
    std::string arms;
    for (const OptionSpec& option : options) {
        if (option.kind == OptionKind::kFlag) continue;
        const std::string action = CompletionOfValue(option);
        arms += indent + option.name + ") " +
                (action.empty() ? "" : "COMPREPLY=($(compgen " + action + " -- \"$cur\")); ") + "return ;;\n";
    }
    return arms;
}

}  // namespace

std::string TroffEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string ManPage(const ManPageText& text) {
    std::string upper;
    for (char c : text.program) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // The first line asks man for the table preprocessor.
    std::string page = "'\\\" t\n.TH " + upper + " 1 \"\" \"" + TroffEscaped(text.program + " " + text.version) +
                       "\" \"User Commands\"\n";
    page += ".SH NAME\n" + TroffEscaped(text.program) + " \\- " + TroffEscaped(text.summary) + "\n";
    page += ".SH SYNOPSIS\n" + Bold(text.program);
    for (const OptionSpec& option : text.globals) page += TroffEscaped(OptionSynopsis(option)) + "\n";
    page += ".I COMMAND\n[\\fIOPTIONS\\fR]\n";
    page += ".SH DESCRIPTION\n";
    for (size_t i = 0; i < text.description.size(); ++i)
        page += (i ? ".PP\n" : "") + TroffEscaped(text.description[i]) + "\n";

    page += ".SH OPTIONS\n";
    for (const OptionSpec& option : text.globals) page += OptionItem(option);
    page += ".TP\n.B \\-\\-help, \\-h, help \\fICOMMAND\\fR\nthe usage and every command; with a command, its options "
            "and what each value means\n";
    page += ".TP\n.B \\-\\-version\nthe version of " + TroffEscaped(text.program) + " and of the conduit\n";

    page += ".SH COMMANDS\n";
    for (const CommandSpec* command : text.commands) {
        page += ".TP\n" + Bold(CommandSynopsis(*command));
        std::string joined;
        for (const std::string& line : command->description) joined += (joined.empty() ? "" : " ") + line;
        page += TroffEscaped(joined) + "\n";
        if (command->options.empty()) continue;
        page += ".RS\n";
        for (const OptionSpec& option : command->options) page += OptionItem(option);
        page += ".RE\n";
    }

    std::string tables;
    for (const CommandSpec* command : text.commands) {
        for (const OptionSpec& option : command->options) {
            if (!option.values.empty()) tables += ValueTable(command->name + " " + option.name, option);
        }
    }
    if (!tables.empty()) {
        page += ".SH TYPES AND SIDES\nThe values a number option takes, by name or by number.\n" + tables;
    }

    for (const auto& [title, paragraphs] : text.sections) {
        page += ".SH " + TroffEscaped(title) + "\n";
        for (size_t i = 0; i < paragraphs.size(); ++i) page += (i ? ".PP\n" : "") + TroffEscaped(paragraphs[i]) + "\n";
    }

    page += ".SH EXAMPLES\n";
    for (const CommandSpec* command : text.commands) {
        for (const CommandExample& example : command->examples)
            page += ".TP\n" + Bold(text.program + " " + example.args) + TroffEscaped(example.what) + "\n";
    }
    if (!text.seeAlso.empty()) {
        page += ".SH SEE ALSO\n";
        for (size_t i = 0; i < text.seeAlso.size(); ++i) page += (i ? ".br\n" : "") + TroffEscaped(text.seeAlso[i]) + "\n";
    }
    return page;
}

std::string BashCompletion(const std::string& program, const std::vector<OptionSpec>& globals,
                           const std::vector<const CommandSpec*>& commands) {
    std::string names = "help";
    for (const CommandSpec* command : commands) names += " " + command->name;
    std::string globalsWithValues;
    for (const OptionSpec& option : globals) {
        if (option.kind != OptionKind::kFlag) globalsWithValues += (globalsWithValues.empty() ? "" : "|") + option.name;
    }
    const std::string function = "_" + program;

    std::string script = "# bash completion for " + program + ", made from its command table\n";
    // The databases of the handheld folder the command line names (or the
    // default), by their file names.
    script += function + "_databases() {\n"
              "    local folder=./handheld i\n"
              "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
              "        [ \"${COMP_WORDS[i]}\" = --handheld ] && folder=${COMP_WORDS[i + 1]}\n"
              "    done\n"
              "    local file\n"
              "    for file in \"$folder\"/*.pdb \"$folder\"/*.prc; do\n"
              "        [ -f \"$file\" ] && file=${file##*/} && echo \"${file%.*}\"\n"
              "    done\n"
              "}\n";
    script += function + "() {\n"
              "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
              "    local command=\"\" operands=0 i\n"
              "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
              "        case ${COMP_WORDS[i]} in\n";
    if (!globalsWithValues.empty()) script += "            " + globalsWithValues + ") ((i++)) ;;\n";
    script += "            -*) ;;\n"
              "            *) if [ -z \"$command\" ]; then command=${COMP_WORDS[i]}; else ((operands++)); fi ;;\n"
              "        esac\n"
              "    done\n"
              "    case $prev in\n" +
              ValueArms(globals, "        ") +
              "    esac\n"
              "    case $command in\n"
              "        \"\") COMPREPLY=($(compgen -W '" + names + " " + OptionWords(globals) +
              " --help -h --version' -- \"$cur\")) ;;\n"
              "        help) [ $operands = 0 ] && COMPREPLY=($(compgen -W '" + names.substr(5) + "' -- \"$cur\")) ;;\n";
    for (const CommandSpec* command : commands) {
        script += "        " + command->name + ")\n";
        const std::string arms = ValueArms(command->options, "                ");
        if (!arms.empty()) script += "            case $prev in\n" + arms + "            esac\n";
        const std::string words = OptionWords(command->options) + (command->options.empty() ? "" : " ") +
                                  OptionWords(globals) + " --help";
        if (!command->operands.empty()) {
            script += "            if [[ $cur != -* ]] && [ $operands -lt " + std::to_string(command->operands.size()) +
                      " ]; then\n"
                      "                COMPREPLY=($(compgen -W \"$(" + function + "_databases)\" -- \"$cur\"))\n"
                      "                return\n"
                      "            fi\n";
        }
        script += "            COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))\n"
                  "            ;;\n";
    }
    script += "    esac\n"
              "}\n"
              "complete -F " + function + " " + program + "\n";
    return script;
}

}  // namespace zov::host
