// File names and file access of the handheld's card folder. This is the
// simulated device's own storage, built into the stand-in SYNC20.dll as
// well as the native programs, so it uses the C library directly; the one
// OS difference, replacing a file by rename, is kept in ReplaceFile below.
#include "handheld/card_folder.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zov {
namespace handheld {
namespace {

const char kHex[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char c, size_t position) {
    if (c < 0x20 || c >= 0x7F) return true;
    if (position == 0 && c == '.') return true;
    return std::strchr("/\\:*?\"<>|%", c) != nullptr;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// Windows opens a device, not a file, for these names whatever follows the
// first dot.
bool IsReservedDeviceName(const std::string& name) {
    const std::string base = name.substr(0, name.find('.'));
    static const char* const kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* reserved : kFixed)
        if (EqualsIgnoringCase(base, reserved)) return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9')
        return EqualsIgnoringCase(base.substr(0, 3), "COM") ||
               EqualsIgnoringCase(base.substr(0, 3), "LPT");
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool FlushToDisk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
#if defined(_WIN32)
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// Renames `from` over `to` in one step, replacing `to` when it exists.
bool ReplaceFile(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// True when the file at `path` starts with a terminated, non-empty database
// name other than `name`.
bool HeaderNamesOther(const std::string& path, const std::string& name) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char header[kPdbNameSize];
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    const void* nul = std::memchr(header, 0, n);
    if (!nul || nul == header) return false;
    return std::string(header, static_cast<const char*>(nul) - header) != name;
}

}  // namespace

bool IsValidDatabaseName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxDatabaseNameLength &&
           name.find('\0') == std::string::npos;
}

std::string DatabaseFileStem(const std::string& name) {
    if (!IsValidDatabaseName(name)) return std::string();
    const bool reserved = IsReservedDeviceName(name);
    std::string stem;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (NeedsEscape(c, i) || (reserved && i == 0)) {
            stem += '%';
            stem += kHex[c >> 4];
            stem += kHex[c & 0x0F];
        } else {
            stem += static_cast<char>(c);
        }
    }
    return stem;
}

std::string DatabaseFileName(const std::string& name, bool resourceDatabase) {
    const std::string stem = DatabaseFileStem(name);
    if (stem.empty()) return stem;
    return stem + (resourceDatabase ? ".prc" : ".pdb");
}

bool DatabaseNameFromFileName(const std::string& fileName, std::string* name,
                              bool* resourceDatabase) {
    bool resource;
    if (EndsWith(fileName, ".pdb")) resource = false;
    else if (EndsWith(fileName, ".prc")) resource = true;
    else return false;
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    std::string decoded;
    for (size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] != '%') {
            decoded += stem[i];
            continue;
        }
        if (i + 2 >= stem.size()) return false;
        const int hi = HexValue(stem[i + 1]);
        const int lo = HexValue(stem[i + 2]);
        if (hi < 0 || lo < 0) return false;
        decoded += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Only the one spelling DatabaseFileStem gives maps back.
    if (!IsValidDatabaseName(decoded) || DatabaseFileStem(decoded) != stem) return false;
    if (name) *name = decoded;
    if (resourceDatabase) *resourceDatabase = resource;
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& file) {
    if (folder.empty()) return file;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + file;
#if defined(_WIN32)
    return folder + "\\" + file;
#else
    return folder + "/" + file;
#endif
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
                   bool* notFound) {
    if (notFound) *notFound = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (notFound) *notFound = (errno == ENOENT);
        return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
    }
    std::vector<uint8_t> out;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (out.size() + n > kPdbMaxFileSize) {
            ok = Fail(error, path + " is larger than a handheld database can be");
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
        if (n < sizeof chunk) {
            if (std::ferror(f)) ok = Fail(error, "cannot read " + path);
            break;
        }
    }
    std::fclose(f);
    if (ok) *bytes = std::move(out);
    return ok;
}

bool ReplaceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error) {
    // The temporary name starts with '.', which no database file name does.
    const size_t slash = path.find_last_of("/\\");
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::string temp = path.substr(0, base) + "." + path.substr(base) + ".tmp";

    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return Fail(error, "cannot create " + temp + ": " + std::strerror(errno));
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = FlushToDisk(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        return Fail(error, "cannot write " + temp);
    }
    if (!ReplaceFile(temp, path)) {
        std::remove(temp.c_str());
        return Fail(error, "cannot replace " + path);
    }
    return true;
}

bool RemoveFileIfPresent(const std::string& path) {
    if (std::remove(path.c_str()) == 0) return true;
    return !FileExists(path);
}

std::vector<std::string> DatabaseFiles(const std::string& folder, const std::string& name) {
    std::vector<std::string> files;
    if (!IsValidDatabaseName(name)) return files;
    for (bool resource : {false, true}) {
        const std::string candidate = JoinPath(folder, DatabaseFileName(name, resource));
        if (FileExists(candidate) && !HeaderNamesOther(candidate, name)) files.push_back(candidate);
    }
    return files;
}

bool FindDatabaseFile(const std::string& folder, const std::string& name, std::string* path) {
    const std::vector<std::string> files = DatabaseFiles(folder, name);
    if (files.empty()) return false;
    if (path) *path = files.front();
    return true;
}

bool DatabaseFileTaken(const std::string& folder, const std::string& name) {
    if (!IsValidDatabaseName(name)) return false;
    return FileExists(JoinPath(folder, DatabaseFileName(name, false))) ||
           FileExists(JoinPath(folder, DatabaseFileName(name, true)));
}

bool ReadDatabaseFile(const std::string& folder, const std::string& name, PdbFile* file,
                      std::string* error, bool* notFound) {
    if (notFound) *notFound = false;
    std::string path;
    if (!FindDatabaseFile(folder, name, &path)) {
        if (notFound) *notFound = true;
        return Fail(error, "no database " + name);
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, error, notFound)) return false;
    PdbFile parsed;
    std::string reason;
    if (!ParsePdb(bytes.data(), bytes.size(), &parsed, &reason))
        return Fail(error, path + ": " + reason);
    if (parsed.name != name) {
        if (notFound) *notFound = true;
        return Fail(error, path + " holds database \"" + parsed.name + "\", not \"" + name + "\"");
    }
    *file = std::move(parsed);
    return true;
}

bool WriteDatabaseFile(const std::string& folder, const PdbFile& file, std::string* error) {
    if (!IsValidDatabaseName(file.name)) return Fail(error, "invalid database name");
    std::vector<uint8_t> image;
    if (!SerializePdb(file, &image, error)) return false;
    const bool resource = file.IsResourceDatabase();
    if (!ReplaceFileAtomically(JoinPath(folder, DatabaseFileName(file.name, resource)), image,
                               error))
        return false;
    // One file per database: drop one of the other kind left from before.
    RemoveFileIfPresent(JoinPath(folder, DatabaseFileName(file.name, !resource)));
    return true;
}

}  // namespace handheld
}  // namespace zov
