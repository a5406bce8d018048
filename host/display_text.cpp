#include "host/display_text.h"

#include <cstdio>
#include <ctime>

namespace zov::host {

std::string EscapeControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

std::string WithOneSeparator(const std::string& text, const std::string& conduitFolder, char separator) {
    if (separator == '\\' || conduitFolder.empty()) return text;
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(conduitFolder); at != std::string::npos; at = text.find(conduitFolder, from)) {
        out.append(text, from, at - from);
        // The folder itself may hold spaces; the part after it ends at one.
        size_t end = at + conduitFolder.size();
        while (end < text.size() && text[end] != '\'' && text[end] != '"' && text[end] != ' ') ++end;
        for (size_t i = at; i < end; ++i) out += text[i] == '\\' || text[i] == '/' ? separator : text[i];
        from = end;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string RunHeaderLine(long long unixSeconds, const std::string& user, const std::string& commandLine) {
    const std::time_t when = static_cast<std::time_t>(unixSeconds);
    char stamp[32] = "";
    if (const std::tm* utc = std::gmtime(&when)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC", utc);
    return "-- " + std::string(stamp) + ", user " + EscapeControls(user) + ": " + EscapeControls(commandLine);
}

}  // namespace zov::host
