// File names and file access of the handheld's card folder. Every file
// operation goes through the FileSystem handed in, so that the simulated
// device runs on the disk (natively and in the stand-in SYNC20.dll) and in
// memory alike.
#include "handheld/card_folder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

namespace zov {
namespace handheld {
namespace {

const char kHex[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char c, size_t position) {
    if (c < 0x20 || c >= 0x7F) return true;
    if (position == 0 && c == '.') return true;
    return std::strchr("/\\:*?\"<>|%", c) != nullptr;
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

// True when the file at `path` starts with a terminated, non-empty database
// name other than `name`.
bool HeaderNamesOther(FileSystem& files, const std::string& path, const std::string& name) {
    std::unique_ptr<BinaryFile> f = files.OpenShared(path.c_str(), TextMode::kRead);
    if (!f) return false;
    char header[kPdbNameSize];
    size_t n = 0;
    f->Read(header, sizeof header, &n);
    f->Close();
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
    const bool reserved = IsWindowsDeviceName(name);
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

namespace {

// The database file at `path` opened for reading, with its size in *size;
// null with a reason when it cannot be opened (*notFound, when given,
// tells whether it does not exist) or is larger than kPdbMaxFileSize.
std::unique_ptr<BinaryFile> OpenDatabaseFile(FileSystem& files, const std::string& path, uint64_t* size,
                                             std::string* error, bool* notFound) {
    std::unique_ptr<BinaryFile> f = files.OpenShared(path.c_str(), TextMode::kRead);
    if (!f) {
        if (notFound) *notFound = !files.FileExists(path.c_str());
        Fail(error, "cannot open " + path);
    } else if (!f->Size(size)) {
        f.reset();
        Fail(error, "cannot read " + path);
    } else if (*size > kPdbMaxFileSize) {
        f.reset();
        Fail(error, path + " is larger than a handheld database can be");
    }
    return f;
}

}  // namespace

bool ReadDatabaseImage(FileSystem& files, const std::string& path, PdbImage* image, std::string* error,
                       bool* notFound) {
    uint64_t size = 0;
    std::unique_ptr<BinaryFile> f = OpenDatabaseFile(files, path, &size, error, notFound);
    if (!f) return false;
    PdbImage out = PdbImage::OfSize(static_cast<size_t>(size));
    size_t n = 0;
    if (!f->Read(out.bytes.get(), out.size, &n) || n != out.size || !f->Close())
        return Fail(error, "cannot read " + path);
    *image = std::move(out);
    return true;
}

std::vector<std::string> DatabaseFiles(FileSystem& files, const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    if (!IsValidDatabaseName(name)) return found;
    for (bool resource : {false, true}) {
        const std::string candidate = JoinPath(folder, DatabaseFileName(name, resource));
        if (files.FileExists(candidate.c_str()) && !HeaderNamesOther(files, candidate, name))
            found.push_back(candidate);
    }
    return found;
}

bool FindDatabaseFile(FileSystem& files, const std::string& folder, const std::string& name, std::string* path) {
    const std::vector<std::string> found = DatabaseFiles(files, folder, name);
    if (found.empty()) return false;
    if (path) *path = found.front();
    return true;
}

bool DatabaseFileTaken(FileSystem& files, const std::string& folder, const std::string& name) {
    if (!IsValidDatabaseName(name)) return false;
    return files.FileExists(JoinPath(folder, DatabaseFileName(name, false)).c_str()) ||
           files.FileExists(JoinPath(folder, DatabaseFileName(name, true)).c_str());
}

namespace {

// Database `name`'s file in `folder`, read by `read(path, parsed, error,
// notFound)`, which gives false with a reason on failure; a file whose
// header names another database counts as missing.
template <typename Read>
bool ReadNamedDatabase(FileSystem& files, const std::string& folder, const std::string& name, PdbFile* file,
                       std::string* error, bool* notFound, Read read) {
    if (notFound) *notFound = false;
    std::string path;
    if (!FindDatabaseFile(files, folder, name, &path)) {
        if (notFound) *notFound = true;
        return Fail(error, "no database " + name);
    }
    PdbFile parsed;
    if (!read(path, &parsed, error, notFound)) return false;
    if (parsed.name != name) {
        if (notFound) *notFound = true;
        return Fail(error, path + " holds database \"" + parsed.name + "\", not \"" + name + "\"");
    }
    *file = std::move(parsed);
    return true;
}

}  // namespace

bool ReadDatabaseFile(FileSystem& files, const std::string& folder, const std::string& name, PdbFile* file,
                      std::string* error, bool* notFound) {
    return ReadNamedDatabase(files, folder, name, file, error, notFound,
                             [&files](const std::string& path, PdbFile* parsed, std::string* error, bool* notFound) {
                                 PdbImage image;
                                 if (!ReadDatabaseImage(files, path, &image, error, notFound)) return false;
                                 std::string reason;
                                 if (ParsePdb(std::move(image), parsed, &reason)) return true;
                                 return Fail(error, path + ": " + reason);
                             });
}

bool ReadDatabaseHeader(FileSystem& files, const std::string& folder, const std::string& name, PdbFile* header,
                        std::string* error, bool* notFound) {
    return ReadNamedDatabase(
        files, folder, name, header, error, notFound,
        [&files](const std::string& path, PdbFile* parsed, std::string* error, bool* notFound) {
            uint64_t size = 0;
            std::unique_ptr<BinaryFile> f = OpenDatabaseFile(files, path, &size, error, notFound);
            if (!f) return false;
            // The header, then the entry list it announces.
            std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, kPdbHeaderSize)));
            size_t n = 0;
            if (!f->Read(head.data(), head.size(), &n) || n != head.size()) return Fail(error, "cannot read " + path);
            const size_t have = head.size();
            head.resize(static_cast<size_t>(std::min<uint64_t>(size, PdbHeadSize(head.data(), have))));
            if (head.size() > have &&
                (!f->Read(head.data() + have, head.size() - have, &n) || n != head.size() - have))
                return Fail(error, "cannot read " + path);
            if (!f->Close()) return Fail(error, "cannot read " + path);
            size_t entries = 0;
            std::string reason;
            if (ParsePdbHead(head.data(), head.size(), size, parsed, &entries, &reason)) return true;
            return Fail(error, path + ": " + reason);
        });
}

bool WriteDatabaseFile(FileSystem& files, const std::string& folder, const PdbFile& file, std::string* error) {
    if (!IsValidDatabaseName(file.name)) return Fail(error, "invalid database name");
    const bool resource = file.IsResourceDatabase();
    const std::string path = JoinPath(folder, DatabaseFileName(file.name, resource));
    if (!CheckPdbWritable(file, error)) return false;
    std::unique_ptr<AtomicFile> f = files.OpenAtomic(path.c_str());
    if (!f) return Fail(error, "cannot create a temporary file beside " + path);
    const bool written =
        SerializePdb(file, [&f](const uint8_t* bytes, size_t size) { return f->Write(bytes, size); }, nullptr);
    if (!written || !f->Close()) return Fail(error, "cannot write the new " + path);
    if (!f->Commit()) return Fail(error, "cannot replace " + path);
    // One file per database: drop one of the other kind left from before.
    files.RemoveFile(JoinPath(folder, DatabaseFileName(file.name, !resource)).c_str());
    return true;
}

}  // namespace handheld
}  // namespace zov
