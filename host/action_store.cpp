#include "host/action_store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zov::host {

namespace {

const char kFileName[] = "ZOVDietActions.txt";

std::filesystem::path StorePath(const std::string& folder) {
    return std::filesystem::path(folder) / kFileName;
}

bool ParseLine(const std::string& line, std::string* user, UserActions* actions) {
    size_t first = line.find('\t');
    if (first == std::string::npos) return false;
    size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    *user = line.substr(0, first);
    char* end = nullptr;
    std::string defaultText = line.substr(first + 1, second - first - 1);
    std::string nextText = line.substr(second + 1);
    long defaultAction = std::strtol(defaultText.c_str(), &end, 10);
    if (defaultText.empty() || *end) return false;
    long nextAction = std::strtol(nextText.c_str(), &end, 10);
    if (nextText.empty() || *end) return false;
    actions->defaultAction = static_cast<int32_t>(defaultAction);
    actions->nextAction = static_cast<int32_t>(nextAction);
    return true;
}

}  // namespace

UserActions LoadUserActions(const std::string& folder, const std::string& user) {
    std::ifstream in(StorePath(folder));
    std::string line;
    while (std::getline(in, line)) {
        std::string name;
        UserActions actions;
        if (ParseLine(line, &name, &actions) && name == user) return actions;
    }
    return UserActions{};
}

bool SaveUserActions(const std::string& folder, const std::string& user, const UserActions& actions) {
    std::vector<std::string> lines;
    {
        std::ifstream in(StorePath(folder));
        std::string line;
        while (std::getline(in, line)) {
            std::string name;
            UserActions other;
            if (ParseLine(line, &name, &other) && name != user) lines.push_back(line);
        }
    }
    std::ostringstream text;
    text << user << '\t' << actions.defaultAction << '\t' << actions.nextAction << '\n';
    lines.push_back(text.str());

    // Written beside and renamed over, so a failed write keeps the old file.
    std::filesystem::path target = StorePath(folder);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            out << line;
            if (line.empty() || line.back() != '\n') out << '\n';
        }
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    return !error;
}

}  // namespace zov::host
