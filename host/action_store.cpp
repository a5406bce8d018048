#include "host/action_store.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/desktop_files.h"

namespace zov::host {

namespace {

// One line of the file as it stands: its bytes without the line end, and
// the line end ("\n", "\r\n", or "" for a last line without one).
struct StoredLine {
    std::string text;
    std::string end;
};

std::vector<StoredLine> SplitLines(const std::string& bytes) {
    std::vector<StoredLine> lines;
    size_t from = 0;
    while (from < bytes.size()) {
        const size_t lf = bytes.find('\n', from);
        StoredLine line;
        if (lf == std::string::npos) {
            line.text = bytes.substr(from);
            from = bytes.size();
        } else {
            const bool crlf = lf > from && bytes[lf - 1] == '\r';
            line.text = bytes.substr(from, lf - from - (crlf ? 1 : 0));
            line.end = crlf ? "\r\n" : "\n";
            from = lf + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A decimal number filling all of `text`, within 32 bits (a NUL byte in a
// damaged line ends no number early).
bool ParseAction(const std::string& text, int32_t* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

// NAME<TAB>DEFAULT<TAB>NEXT; false for any other line.
bool ParseLine(const std::string& line, std::string* user, UserActions* actions) {
    const size_t first = line.find('\t');
    if (first == std::string::npos) return false;
    const size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    UserActions parsed;
    if (!ParseAction(line.substr(first + 1, second - first - 1), &parsed.defaultAction) ||
        !ParseAction(line.substr(second + 1), &parsed.nextAction))
        return false;
    *user = line.substr(0, first);
    *actions = parsed;
    return true;
}

std::string FormatLine(const std::string& user, const UserActions& actions) {
    return user + "\t" + std::to_string(actions.defaultAction) + "\t" + std::to_string(actions.nextAction);
}

// The file's lines; a missing file has none. False when it cannot be read,
// a folder in its place included. The file counts as missing only once a
// read has failed and nothing stands at its path: a look-up that fails
// must not pass an unread store for an empty one, whose rewrite would drop
// every other user's line.
bool ReadLines(FileSystem& files, const std::string& path, std::vector<StoredLine>* lines) {
    std::string bytes;
    if (!ReadWholeFile(files, path.c_str(), &bytes)) {
        if (files.FileExists(path.c_str()) || files.FolderExists(path.c_str())) return false;
        bytes.clear();
    }
    *lines = SplitLines(bytes);
    return true;
}

// The index of `user`'s line, or lines.size(); *actions gets what it holds.
size_t FindUser(const std::vector<StoredLine>& lines, const std::string& user, UserActions* actions) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        UserActions stored;
        if (ParseLine(lines[i].text, &name, &stored) && name == user) {
            *actions = stored;
            return i;
        }
    }
    return lines.size();
}

}  // namespace

bool LoadUserActions(FileSystem& files, const std::string& folder, const std::string& user,
                     UserActions* actions) {
    const std::unique_ptr<FileLock> lock = LockDesktopFolder(files, folder);
    std::vector<StoredLine> lines;
    if (!lock || !ReadLines(files, DesktopPath(folder, kActionsFileName), &lines)) return false;
    *actions = UserActions{};
    FindUser(lines, user, actions);
    return true;
}

bool UpdateUserActions(FileSystem& files, const std::string& folder, const std::string& user,
                       const std::function<void(UserActions*)>& change, UserActions* stored) {
    const std::string path = DesktopPath(folder, kActionsFileName);
    const std::unique_ptr<FileLock> lock = LockDesktopFolder(files, folder);
    std::vector<StoredLine> lines;
    if (!lock || !ReadLines(files, path, &lines)) return false;

    UserActions actions;
    const size_t at = FindUser(lines, user, &actions);
    change(&actions);
    if (at < lines.size()) {
        lines[at].text = FormatLine(user, actions);
    } else {
        // A last line without a line end gets one, so that the new line
        // stands on its own.
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\n";
        lines.push_back(StoredLine{FormatLine(user, actions), "\n"});
    }
    std::string bytes;
    for (const StoredLine& line : lines) bytes += line.text + line.end;
    if (!ReplaceWholeFile(files, path.c_str(), bytes)) return false;
    if (stored) *stored = actions;
    return true;
}

}  // namespace zov::host
