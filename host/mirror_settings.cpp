#include "host/mirror_settings.h"

#include <cstring>

#include "handheld/card_folder.h"
#include "platform/files.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_store.h"

namespace zov::host {

namespace {

// Copies `text` with its terminator into a field of `size` bytes; false when
// it does not fit.
bool CopyField(const std::string& text, char* field, size_t size) {
    if (text.size() >= size) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// The creator and type the desktop file's header keeps; false when the file
// is missing or has no header.
bool DesktopFileIdentity(const Platform& platform, const std::string& path, uint32_t* creator, uint32_t* type) {
    std::unique_ptr<BinaryFile> file = platform.files->OpenShared(path.c_str(), TextMode::kRead);
    if (!file) return false;
    uint8_t bytes[kDesktopHeaderSize];
    size_t read = 0;
    if (!file->Read(bytes, sizeof bytes, &read)) return false;
    DesktopFileHeader header;
    if (DesktopFileReader(bytes, read).ReadHeader(&header) != 0) return false;
    *creator = header.Creator();
    *type = header.DbType();
    return true;
}

}  // namespace

bool BuildMirrorSettings(const Platform& platform, const std::string& handheldFolder, const std::string& userFolder,
                         const MirrorRequest& request, SyncSettings* settings, std::string* error) {
    std::memset(settings, 0, sizeof *settings);
    settings->syncType = request.syncType;
    settings->sideSelector = request.sideSelector;
    if (!CopyField(userFolder + "\\", settings->userFolder, sizeof settings->userFolder)) {
        *error = "user folder path too long: '" + userFolder + "'";
        return false;
    }
    if (!CopyField(request.localName, settings->localName, sizeof settings->localName)) {
        *error = "local file name too long: '" + request.localName + "'";
        return false;
    }
    settings->remoteNames[0] = request.database.c_str();
    settings->remoteCount = 1;

    uint32_t creator = 0;
    uint32_t type = 0;
    handheld::PdbFile database;
    if (handheld::ReadDatabaseFile(handheldFolder, request.database, &database, nullptr)) {
        creator = database.creator;
        type = database.type;
    } else {
        const std::string local = request.localName.empty() ? kDefaultDesktopFileName : request.localName;
        DesktopFileIdentity(platform, settings->userFolder + local, &creator, &type);
    }
    settings->remoteWord1 = creator;
    settings->remoteWord2 = type;
    return true;
}

}  // namespace zov::host
