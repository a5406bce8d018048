#include "host/mirror_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "handheld/card_folder.h"
#include "handheld/sim_handheld.h"
#include "host/suggestions.h"
#include "platform/sync_types.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_store.h"
#include "sync/sync_results.h"

namespace zov::host {

namespace {

// Copies `text` with its terminator into a field of `size` bytes; false when
// it does not fit.
bool CopyField(const std::string& text, char* field, size_t size) {
    if (text.size() >= size) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

enum class HeaderState {
    kNoFile,      // no file there
    kEmpty,       // a 0-byte file: no header, nothing to compare
    kUnreadable,  // cannot be opened or read, or too short: the run itself says why
    kRead,
};

HeaderState ReadDesktopHeader(FileSystem& files, const std::string& path, DesktopFileHeader* header) {
    if (!files.FileExists(path.c_str())) return HeaderState::kNoFile;
    std::unique_ptr<BinaryFile> file = files.OpenShared(path.c_str(), TextMode::kRead);
    if (!file) return HeaderState::kUnreadable;
    uint8_t bytes[kDesktopHeaderSize];
    size_t read = 0;
    if (!file->Read(bytes, sizeof bytes, &read)) return HeaderState::kUnreadable;
    if (read == 0) return HeaderState::kEmpty;
    if (DesktopFileReader(bytes, read).ReadHeader(header) != 0) return HeaderState::kUnreadable;
    return HeaderState::kRead;
}

// The header names `database` as the handheld holds it: the same name, and
// the same creator and type when the handheld's are known.
bool NamesDatabase(const DesktopFileHeader& header, const std::string& database, const HandheldDatabase& handheld) {
    if (header.DbName() != database) return false;
    return !handheld.read || (header.Creator() == handheld.creator && header.DbType() == handheld.type);
}

// A creator or type as its four characters ('memo'), or in hexadecimal when
// they are not all printable.
std::string FourCharacters(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = static_cast<unsigned char>(code >> shift);
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
            return hex;
        }
        text += static_cast<char>(c);
    }
    return "'" + text + "'";
}

std::string Described(const std::string& name, uint32_t creator, uint32_t type) {
    return "'" + name + "' (creator " + FourCharacters(creator) + ", type " + FourCharacters(type) + ")";
}

std::string NoSuchDatabase(FileSystem& files, const std::string& handheldFolder, const std::string& database) {
    const std::vector<std::string> names = HandheldDatabaseNames(files, handheldFolder);
    std::string text = "no database '" + database + "' on the handheld or in the desktop folder; ";
    if (names.empty()) return text + "the handheld holds no databases";
    text += "the handheld holds ";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    text += DidYouMean(database, names);
    return text;
}

// The backup copy beside a desktop file: its name with ".BAK".
std::string BackupPath(const std::string& desktopFile) {
    const size_t dot = desktopFile.find_last_of(".\\/");
    const std::string stem =
        dot != std::string::npos && desktopFile[dot] == '.' ? desktopFile.substr(0, dot) : desktopFile;
    return stem + ".BAK";
}

// True when the file exists and another program has it open.
bool Held(FileSystem& files, const std::string& path) {
    return files.FileExists(path.c_str()) && !files.Open(path.c_str(), OpenMode::kRead);
}

std::string InUse(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "' is in use by another program";
}

// True when the file is missing (nothing to read) or loads whole.
bool Loads(const Platform& platform, const std::string& path) {
    if (!platform.files->FileExists(path.c_str())) return true;
    std::string bytes;
    if (!ReadWholeFile(*platform.files, path.c_str(), &bytes)) return false;
    DesktopFileContents contents;
    return ReadDesktopFile(platform, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &contents) == 0;
}

std::string DamagedText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "' cannot be read or is damaged";
}

// A folder in the desktop files' folder named as an archive file is.
std::string ArchiveFolderInTheWay(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string extension = it->path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension == ".ARC" && it->is_directory(error)) return it->path().string();
    }
    return std::string();
}

}  // namespace

std::string MirrorFolderName(const std::string& database) {
    std::string name = handheld::DatabaseFileStem(database);
    // Windows drops a folder name's trailing dots and spaces, which would
    // make "Memo." the folder of "Memo": they are escaped the same way.
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(name.back()));
        name.back() = escaped[0];
        name += escaped + 1;
    }
    return name;
}

bool PlanMirror(const Platform& platform, const std::string& handheldFolder, const std::string& userFolder,
                const MirrorRequest& request, MirrorPlan* plan, std::string* error) {
    FileSystem& files = *platform.files;
    HandheldDatabase& handheld = plan->handheld;
    handheld::PdbFile database;
    bool notFound = false;
    handheld.read =
        handheld::ReadDatabaseHeader(files, handheldFolder, request.database, &database, nullptr, &notFound);
    handheld.exists = handheld.read || !notFound;
    if (handheld.read) {
        handheld.creator = database.creator;
        handheld.type = database.type;
    }

    std::string fileName = request.localName;
    plan->folder = userFolder;
    plan->folderExists = true;
    if (fileName.empty()) {
        fileName = kDefaultDesktopFileName;
        const std::string own = handheld::JoinPath(userFolder, MirrorFolderName(request.database));
        DesktopFileHeader header;
        const bool legacy = !files.FolderExists(own.c_str()) &&
                            ReadDesktopHeader(files, handheld::JoinPath(userFolder, fileName), &header) ==
                                HeaderState::kRead &&
                            NamesDatabase(header, request.database, handheld);
        if (!legacy) {
            plan->folder = own;
            plan->folderExists = files.FolderExists(own.c_str());
        }
    }
    plan->desktopFile = handheld::JoinPath(plan->folder, fileName);

    SyncSettings& settings = plan->settings;
    std::memset(&settings, 0, sizeof settings);
    settings.syncType = request.syncType;
    settings.sideSelector = request.sideSelector;
    if (!CopyField(plan->folder + "\\", settings.userFolder, sizeof settings.userFolder)) {
        *error = "desktop folder path too long: '" + plan->folder + "'";
        return false;
    }
    if (!CopyField(request.localName, settings.localName, sizeof settings.localName)) {
        *error = "local file name too long: '" + request.localName + "'";
        return false;
    }
    settings.remoteNames[0] = request.database.c_str();
    settings.remoteCount = 1;
    settings.remoteWord1 = handheld.creator;
    settings.remoteWord2 = handheld.type;
    return true;
}

bool CheckMirrorSides(const Platform& platform, const std::string& handheldFolder, const MirrorRequest& request,
                      MirrorPlan* plan, std::string* error) {
    FileSystem& files = *platform.files;
    DesktopFileHeader header;
    const HeaderState state = ReadDesktopHeader(files, plan->desktopFile, &header);
    if (state == HeaderState::kRead && !NamesDatabase(header, request.database, plan->handheld)) {
        *error = "the desktop file '" + plan->desktopFile + "' holds the database " +
                 Described(header.DbName(), header.Creator(), header.DbType()) + ", not the handheld's " +
                 (plan->handheld.read ? Described(request.database, plan->handheld.creator, plan->handheld.type)
                                      : "'" + request.database + "'");
        return false;
    }
    if (state == HeaderState::kNoFile && !plan->handheld.exists) {
        *error = NoSuchDatabase(files, handheldFolder, request.database);
        return false;
    }
    if (state == HeaderState::kRead && !plan->handheld.read) {
        plan->settings.remoteWord1 = header.Creator();
        plan->settings.remoteWord2 = header.DbType();
    }
    return true;
}

std::string MirrorFailureReason(const Platform& platform, int32_t result, const MirrorPlan& plan,
                                const std::string& handheldFolder, const std::string& database) {
    FileSystem& files = *platform.files;
    const std::string backup = BackupPath(plan.desktopFile);
    // The codes say what failed but not always which file or why (a file
    // another program holds open fails a read with 4373, a write with 4384
    // and the backup with 4390): the files as the run left them tell.
    switch (result) {
        case kStoreCannotOpenFile:
        case kStoreFirstSync:
            if (files.FolderExists(plan.desktopFile.c_str()))
                return "the desktop file '" + plan.desktopFile + "' cannot be read: a folder is in its place";
            if (!files.FileExists(plan.desktopFile.c_str()))
                return "the desktop file '" + plan.desktopFile + "' does not exist";
            if (Held(files, plan.desktopFile)) return InUse("the desktop file", plan.desktopFile);
            return "cannot open the desktop file '" + plan.desktopFile + "'";
        case kStoreReadAtEnd:
        case kStoreReadFailed:
        case kStoreReadShort:
        case kStoreBadHeader:
        case kStoreBadAppInfo:
        case kStoreBadSortInfo:
        case kStoreBadRecordHeader:
        case kStoreNoAppInfo:
        case kStoreNoSortInfo:
            // A slow synchronisation reads the backup copy too.
            if (!Loads(platform, plan.desktopFile)) return DamagedText("the desktop file", plan.desktopFile);
            if (!Loads(platform, backup)) return DamagedText("the backup copy", backup);
            return "the desktop file '" + plan.desktopFile + "' or its backup copy cannot be read";
        case kStoreWriteFailed:
        case kStoreBackupFailed: {
            const std::pair<const char*, std::string> written[] = {{"the desktop file", plan.desktopFile},
                                                                    {"the backup copy", backup}};
            for (const auto& [what, path] : written) {
                if (files.FolderExists(path.c_str()))
                    return std::string(what) + " '" + path + "' cannot be written: a folder is in its place";
                if (Held(files, path)) return InUse(what, path);
            }
            const std::string archive = ArchiveFolderInTheWay(plan.folder);
            if (!archive.empty()) return "the archive '" + archive + "' cannot be written: a folder is in its place";
            return "cannot write the desktop files in '" + plan.folder + "' (is the disk full?)";
        }
        case kStoreNoHandheldDatabase:
        case kSyncErrNotFound:
            return "the handheld has no database '" + database + "'";
        case handheld::kSimErrMalformedFile:
            return "the handheld database '" + database + "' in '" + handheldFolder + "' is damaged and cannot be read";
        case handheld::kSimErrIo:
            return "the handheld database '" + database + "' in '" + handheldFolder + "' cannot be read or written";
        case kResultNoMemory:
            return "out of memory";
        default: break;
    }
    char code[64];
    std::snprintf(code, sizeof code, "%d (0x%X)", static_cast<int>(result), static_cast<unsigned>(result));
    return std::string("the synchronizer failed with code ") + code;
}

}  // namespace zov::host
