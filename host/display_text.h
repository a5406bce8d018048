// Text on its way to a person: the terminal and HotSync.log get no raw
// control characters, and the paths the conduit builds from the folder the
// host gave it read with one kind of separator.
#pragma once

#include <string>

namespace zov::host {

// `text` with each control character (bytes 0x00 to 0x1F and 0x7F) written
// as an escape: \n, \r and \t, others \xNN. Every other byte stays.
std::string EscapeControls(const std::string& text);

// `text` with every path that starts with `conduitFolder` (the desktop
// folder as the conduit was given it, ending in a backslash) written with
// `separator` between its parts; a path ends at a quote, a space or the end
// of the text. Unchanged when the separator is already the backslash.
std::string WithOneSeparator(const std::string& text, const std::string& conduitFolder, char separator);

// The line that opens each run's entries in HotSync.log: the UTC date and
// time, the user and the command line ("-- 2026-01-31 17:05:00 UTC, user
// User: zovsync sync --type report").
std::string RunHeaderLine(long long unixSeconds, const std::string& user, const std::string& commandLine);

}  // namespace zov::host
