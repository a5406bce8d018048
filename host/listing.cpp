#include "host/listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "handheld/card_folder.h"
#include "handheld/dump.h"
#include "host/action_store.h"
#include "host/desktop_files.h"
#include "host/display_text.h"
#include "host/mirror_settings.h"
#include "host/suggestions.h"
#include "loaders/list_loader.h"
#include "report/chart_writer.h"
#include "report/report_writer.h"

namespace zov::host {

namespace {

using Row = std::vector<std::string>;

// The rows as columns padded to their widest cell, each line indented.
std::string Columns(const std::vector<Row>& rows) {
    std::vector<size_t> widths;
    for (const Row& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    std::string text;
    for (const Row& row : rows) {
        std::string line = " ";
        for (size_t i = 0; i < row.size(); ++i) {
            line += " " + row[i];
            if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size(), ' ');
        }
        text += line + "\n";
    }
    return text;
}

// "YYYY-MM-DD hh:mm:ss" of a file's last change, in UTC, or "".
std::string FileChanged(const std::string& path, long long* size) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::string();
    *size = static_cast<long long>(info.st_size);
    const std::time_t when = info.st_mtime;
    char stamp[32] = "";
    if (const std::tm* utc = std::gmtime(&when)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", utc);
    return stamp;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The desktop files of one mirrored database's own folder, or of the
// desktop folder itself: desktop files, backups, archives and run marks.
void MirrorFiles(const std::filesystem::path& folder, const std::string& shownFolder, const std::string& database,
                 std::vector<Row>* rows) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
        if (extension == ".DAT" || extension == ".BAK" || extension == ".ARC" || extension == ".RUN")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        long long size = 0;
        const std::string changed = FileChanged((folder / name).string(), &size);
        const std::string what = database.empty() ? "a mirrored database's desktop file"
                                                  : "the mirror of " + EscapeControls(database);
        rows->push_back({shownFolder + EscapeControls(name), what, std::to_string(size) + " bytes", changed});
    }
}

}  // namespace

std::string FolderListing(FileSystem& files, const std::string& handheldFolder, const std::string& userFolder) {
    std::string text = "handheld '" + handheldFolder + "':\n";
    std::vector<Row> rows = {{"name", "kind", "creator", "type", "records", "last change"}};
    const std::vector<std::string> names = HandheldDatabaseNames(files, handheldFolder);
    for (const std::string& name : names) {
        handheld::PdbFile file;
        std::string error;
        if (!handheld::ReadDatabaseFile(files, handheldFolder, name, &file, &error)) {
            rows.push_back({EscapeControls(name), "unreadable: " + EscapeControls(error)});
            continue;
        }
        const bool resources = file.IsResourceDatabase();
        rows.push_back({EscapeControls(name), resources ? "resources" : "records",
                        EscapeControls(handheld::FourCharText(file.creator)),
                        EscapeControls(handheld::FourCharText(file.type)),
                        std::to_string(resources ? file.resources.size() : file.records.size()),
                        handheld::HandheldDateText(file.modificationDate)});
    }
    text += names.empty() ? "  no databases\n" : Columns(rows);

    text += "desktop '" + userFolder + "':\n";
    const std::filesystem::path desktop(userFolder);
    const std::string lists = std::string(kListFolderName) + "/";
    const std::pair<std::string, const char*> known[] = {
        {kReportFileName, "the diary report"},
        {kChartFileName, "the chart page of the diary"},
        {kActionsFileName, "each user's stored actions"},
        {kHotSyncLogName, "the log of every run"},
        {lists + kFoodListLoader.inputFile, "the food list a load copies to the handheld"},
        {lists + kExerciseListLoader.inputFile, "the exercise list a load copies to the handheld"},
    };
    rows.clear();
    for (const auto& [name, what] : known) {
        long long size = 0;
        const std::string changed = FileChanged((desktop / name).string(), &size);
        if (!changed.empty()) rows.push_back({name, what, std::to_string(size) + " bytes", changed});
    }
    MirrorFiles(desktop, "", "", &rows);
    for (const std::string& name : names) {
        const std::string folder = MirrorFolderName(name);
        if (IsFolder(desktop / folder)) MirrorFiles(desktop / folder, folder + "/", name, &rows);
    }
    text += rows.empty() ? "  none of the files the host knows of\n" : Columns(rows);
    return text;
}

}  // namespace zov::host
