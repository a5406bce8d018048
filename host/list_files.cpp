#include "host/list_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "handheld/card_folder.h"
#include "host/desktop_files.h"
#include "host/file_changes.h"
#include "loaders/list_exporter.h"

namespace zov::host {

namespace {

struct ListKind {
    const ListExportLayout* layout;
    const char* kind;   // for the lines: "food"
    const char* items;  // what the list holds: "foods"
};

const ListKind kLists[] = {{&kFoodListExport, "food", "foods"}, {&kExerciseListExport, "exercise", "exercises"}};

const char* DatabaseName(const ListKind& list) {
    return list.layout->loader->databaseName;
}

// A device serves one run at a time: the handheld folder's lock, as a
// synchronisation holds it.
std::unique_ptr<FileLock> LockHandheld(FileSystem& files, const std::string& handheldFolder, const ErrorSink& error) {
    std::unique_ptr<FileLock> lock =
        files.LockFile(handheld::JoinPath(handheldFolder, handheld::kCardLockFileName).c_str(), LockWait::kWait);
    if (!lock) error("cannot lock the handheld folder '" + handheldFolder + "'");
    return lock;
}

// The list as the handheld holds it: the records that are not deleted.
ListDatabaseImage ImageOf(const handheld::PdbFile& file) {
    ListDatabaseImage image;
    image.type = file.type;
    image.creator = file.creator;
    image.categoryBlock = file.appInfo;
    for (const handheld::PdbRecord& record : file.records) {
        if (record.attributes & handheld::kPdbRecDeleted) continue;
        image.records.push_back({static_cast<uint8_t>(record.attributes & handheld::kPdbRecCategoryMask), record.data});
    }
    return image;
}

}  // namespace

int ExportLists(FileSystem& files, const std::string& handheldFolder, const std::string& outFolder, bool force,
                const ErrorSink& error) {
    if (!force) {
        for (const ListKind& list : kLists) {
            const std::string path = DesktopPath(outFolder, list.layout->loader->inputFile);
            if (files.FileExists(path.c_str())) {
                error("'" + path + "' exists; lists export --force overwrites it");
                return 2;
            }
        }
    }
    if (!files.FolderExists(outFolder.c_str()) && !files.CreateFolder(outFolder.c_str())) {
        error("cannot create the folder '" + outFolder + "'");
        return 1;
    }
    const std::unique_ptr<FileLock> lock = LockHandheld(files, handheldFolder, error);
    if (!lock) return 1;

    int status = 0;
    for (const ListKind& list : kLists) {
        const std::string name = DatabaseName(list);
        handheld::PdbFile file;
        std::string reason;
        bool notFound = false;
        if (!handheld::ReadDatabaseFile(files, handheldFolder, name, &file, &reason, &notFound)) {
            error(notFound ? "no " + std::string(list.kind) + " list (" + name + ") on the handheld"
                           : "cannot read the handheld database " + name + ": " + reason);
            status = 1;
            continue;
        }
        const ListDatabaseImage image = ImageOf(file);
        const ListExport exported = file.IsResourceDatabase()
                                        ? ListExport{name + " is a resource database, not a list", {}, {}}
                                        : ExportList(*list.layout, image);
        if (!exported.refusal.empty()) {
            error(exported.refusal);
            status = 1;
            continue;
        }
        const std::string path = DesktopPath(outFolder, list.layout->loader->inputFile);
        if (!ReplaceWholeFile(files, path.c_str(), exported.csv)) {
            error("cannot write '" + path + "'");
            status = 1;
            continue;
        }
        std::printf("exported: %s, %u %s, to %s\n", name.c_str(), static_cast<unsigned>(image.records.size()),
                    list.items, path.c_str());
        std::fflush(stdout);  // before the lines about its records
        for (const std::string& line : exported.notCarried) error(line + " (a load will not give it back as it is)");
        if (!exported.notCarried.empty()) status = 1;
    }
    return status;
}

int RestoreLists(FileSystem& files, const std::string& handheldFolder, const std::string& userFolder,
                 const ErrorSink& error) {
    const std::string backupFolder = DesktopPath(userFolder, kListBackupFolderName);
    const std::unique_ptr<FileLock> lock = LockHandheld(files, handheldFolder, error);
    if (!lock) return 1;

    int status = 0;
    int kept = 0;
    for (const ListKind& list : kLists) {
        const std::string name = DatabaseName(list);
        // The kept file must be the list it claims to be before it goes
        // back; its bytes go back as they are.
        handheld::PdbFile file;
        std::string reason;
        bool notFound = false;
        std::string source;
        std::string bytes;
        if (!handheld::ReadDatabaseFile(files, backupFolder, name, &file, &reason, &notFound) ||
            !handheld::FindDatabaseFile(files, backupFolder, name, &source) ||
            !ReadWholeFile(files, source.c_str(), &bytes)) {
            if (notFound) continue;
            error("cannot read the kept list " + name + " in '" + backupFolder + "': " + reason);
            status = 1;
            continue;
        }
        ++kept;
        const std::string target =
            handheld::JoinPath(handheldFolder, handheld::DatabaseFileName(name, file.IsResourceDatabase()));
        if (!ReplaceWholeFile(files, target.c_str(), bytes)) {
            error("cannot put " + name + " back on the handheld ('" + target + "')");
            status = 1;
            continue;
        }
        // One file per database: drop one of the other kind.
        files.RemoveFile(
            handheld::JoinPath(handheldFolder, handheld::DatabaseFileName(name, !file.IsResourceDatabase())).c_str());
        std::printf("restored: %s, %u %s\n", name.c_str(), static_cast<unsigned>(ImageOf(file).records.size()),
                    list.items);
        std::fflush(stdout);
    }
    if (kept == 0 && status == 0) {
        error("no lists kept in '" + backupFolder + "' (a load keeps the lists it replaces there)");
        return 1;
    }
    return status;
}

ListBackup ListBackup::Before(FileSystem& files, const std::string& handheldFolder) {
    ListBackup backup;
    for (const ListKind& list : kLists) {
        Kept kept;
        if (!handheld::FindDatabaseFile(files, handheldFolder, DatabaseName(list), &kept.path)) continue;
        if (!ReadWholeFile(files, kept.path.c_str(), &kept.bytes)) continue;
        FileMetadata metadata;
        if (ReadFileMetadata(kept.path, &metadata)) kept.modified = metadata.modified;
        kept.fileName = std::filesystem::path(kept.path).filename().string();
        backup.lists_.push_back(std::move(kept));
    }
    return backup;
}

bool ListBackup::Keep(FileSystem& files, const std::string& userFolder, const ErrorSink& error) const {
    std::vector<const Kept*> replaced;
    for (const Kept& kept : lists_) {
        // A list loaded anew from the same file has the same bytes: its
        // time tells that the load replaced it all the same. The bytes are
        // read only when the time does not tell.
        std::string now;
        FileMetadata metadata;
        if (!ReadFileMetadata(kept.path, &metadata) || metadata.modified != kept.modified ||
            !ReadWholeFile(files, kept.path.c_str(), &now) || now != kept.bytes)
            replaced.push_back(&kept);
    }
    if (replaced.empty()) return true;

    const std::string folder = DesktopPath(userFolder, kListBackupFolderName);
    const std::unique_ptr<FileLock> lock = LockDesktopFolder(files, userFolder);
    if (!lock) {
        error("cannot lock the desktop folder '" + userFolder + "' to keep the replaced lists");
        return false;
    }
    if (!files.FolderExists(folder.c_str()) && !files.CreateFolder(folder.c_str())) {
        error("cannot create '" + folder + "' to keep the replaced lists");
        return false;
    }
    bool ok = true;
    for (const Kept* kept : replaced) {
        const std::string path = DesktopPath(folder, kept->fileName.c_str());
        if (!ReplaceWholeFile(files, path.c_str(), kept->bytes)) {
            error("cannot keep the replaced list in '" + path + "'");
            ok = false;
        }
    }
    return ok;
}

}  // namespace zov::host
