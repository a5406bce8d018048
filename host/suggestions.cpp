#include "host/suggestions.h"

#include <algorithm>
#include <cctype>

#include "handheld/card_folder.h"
#include "host/command_line.h"

namespace zov::host {

namespace {

constexpr size_t kMostLetters = 2;

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The edit distance of `a` and `b`: single bytes inserted, removed or
// replaced.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> ClosestNames(const std::string& name, const std::vector<std::string>& names) {
    std::vector<std::string> closest;
    size_t best = kMostLetters + 1;
    const std::string lowered = Lowered(name);
    for (const std::string& candidate : names) {
        if (candidate == name) continue;
        const size_t distance = EditDistance(lowered, Lowered(candidate));
        // A short name is not "close" to everything of its length.
        if (distance > kMostLetters || distance >= candidate.size()) continue;
        if (distance < best) {
            best = distance;
            closest.clear();
        }
        if (distance == best && std::find(closest.begin(), closest.end(), candidate) == closest.end())
            closest.push_back(candidate);
    }
    return closest;
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& names) {
    const std::vector<std::string> closest = ClosestNames(name, names);
    return closest.empty() ? std::string() : " (did you mean " + ListWithOr(closest) + "?)";
}

std::vector<std::string> HandheldDatabaseNames(FileSystem& files, const std::string& handheldFolder) {
    std::vector<std::string> fileNames;
    std::vector<std::string> names;
    if (!files.ListFolder(handheldFolder.c_str(), &fileNames)) return names;
    for (const std::string& fileName : fileNames) {
        std::string name;
        bool resource = false;
        if (handheld::DatabaseNameFromFileName(fileName, &name, &resource)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace zov::host
