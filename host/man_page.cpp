#include "host/man_page.h"

namespace zov::host {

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
    std::string page = ".TH " + upper + " 1 \"\" \"" + TroffEscaped(text.program + " " + text.version) +
                       "\" \"User Commands\"\n";
    page += ".SH NAME\n" + TroffEscaped(text.program) + " \\- " + TroffEscaped(text.summary) + "\n";
    page += ".SH SYNOPSIS\n.B " + TroffEscaped(text.program) + "\n";
    for (const auto& global : text.globals) page += TroffEscaped(OptionSynopsis(*global.first)) + "\n";
    page += ".I COMMAND\n[\\fIOPTIONS\\fR]\n";
    page += ".SH DESCRIPTION\n";
    for (size_t i = 0; i < text.description.size(); ++i)
        page += (i ? ".PP\n" : "") + TroffEscaped(text.description[i]) + "\n";
    page += ".SH OPTIONS\n";
    for (const auto& [option, what] : text.globals) {
        std::string synopsis = OptionSynopsis(*option);
        synopsis = synopsis.substr(1, synopsis.size() - 2);  // without the brackets
        page += ".TP\n.B " + TroffEscaped(synopsis) + "\n" + TroffEscaped(what) + "\n";
    }
    page += ".TP\n.B \\-\\-help\nthe usage and every command; after a command, that command alone\n";
    page += ".SH COMMANDS\n";
    for (const CommandSpec* command : text.commands) {
        page += ".TP\n.B " + TroffEscaped(CommandSynopsis(*command)) + "\n";
        std::string joined;
        for (const std::string& line : command->description) joined += (joined.empty() ? "" : " ") + line;
        page += TroffEscaped(joined) + "\n";
    }
    for (const auto& [title, paragraphs] : text.sections) {
        page += ".SH " + TroffEscaped(title) + "\n";
        for (size_t i = 0; i < paragraphs.size(); ++i) page += (i ? ".PP\n" : "") + TroffEscaped(paragraphs[i]) + "\n";
    }
    return page;
}

}  // namespace zov::host
