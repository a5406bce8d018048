#include "handheld/dump.h"

#include <cstdio>

#include "handheld/card_folder.h"

namespace zov {
namespace handheld {
namespace {

struct FlagName {
    unsigned bit;
    const char* name;
};

const FlagName kDatabaseFlags[] = {
    {kPdbResourceDatabase, "resource"},   {kPdbReadOnly, "read-only"},
    {kPdbAppInfoDirty, "app-info-dirty"}, {kPdbBackup, "backup"},
    {kPdbOkToInstallNewer, "ok-to-install-newer"},
    {kPdbResetAfterInstall, "reset-after-install"},
    {kPdbCopyPrevention, "copy-prevention"}, {kPdbStream, "stream"},
    {kPdbHidden, "hidden"},               {kPdbLaunchableData, "launchable-data"},
    {kPdbRecyclable, "recyclable"},       {kPdbBundle, "bundle"},
    {kPdbOpen, "open"},
};

std::string Format(const char* format, unsigned long long a, unsigned long long b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string DatabaseFlagsText(uint16_t attributes) {
    std::string text = Format("0x%04llX", attributes);
    unsigned known = 0;
    for (const FlagName& flag : kDatabaseFlags) {
        known |= flag.bit;
        if (attributes & flag.bit) text += std::string(" ") + flag.name;
    }
    if (attributes & ~known) text += Format(" other-0x%04llX", attributes & ~known);
    return text;
}

std::string RecordFlagsText(uint8_t attributes) {
    std::string text;
    auto add = [&text](const char* name) { text += text.empty() ? name : std::string(" ") + name; };
    const bool deleted = (attributes & kPdbRecDeleted) != 0;
    if (deleted) add("deleted");
    if (attributes & kPdbRecDirty) add("dirty");
    if (attributes & kPdbRecBusy) add("busy");
    if (attributes & kPdbRecSecret) add("secret");
    if (deleted && (attributes & kPdbRecArchive)) add("archived");
    return text.empty() ? "none" : text;
}

std::string DateLine(const char* label, uint32_t seconds) {
    return std::string(label) + std::to_string(seconds) +
           (seconds == 0 ? " (never)" : " (" + HandheldDateText(seconds) + ")") + "\n";
}

// `bytes`: a block's vector or a record's PdbBytes.
template <typename Bytes>
void AppendHex(std::string* out, const Bytes& bytes) {
    for (size_t line = 0; line < bytes.size(); line += 16) {
        std::string hex, ascii;
        for (size_t i = line; i < line + 16; ++i) {
            if (i < bytes.size()) {
                hex += Format("%02llX ", bytes[i]);
                ascii += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
            } else {
                hex += "   ";
            }
        }
        *out += Format("    %04llX  ", line) + hex + " |" + ascii + "|\n";
    }
}

void AppendBlock(std::string* out, const char* label, const std::vector<uint8_t>& block) {
    *out += label;
    *out += block.empty() ? "none\n" : std::to_string(block.size()) + " bytes\n";
    AppendHex(out, block);
}

}  // namespace

std::string HandheldDateText(uint32_t seconds) {
    // Days since 1970-01-01 (1904-01-01 is day -24107) to a civil date in
    // the Gregorian calendar, counted in 400-year eras from 0000-03-01.
    const long long z = static_cast<long long>(seconds / 86400) - 24107 + 719468;
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    const uint32_t rest = seconds % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02u:%02u:%02u", year, month, day,
                  rest / 3600, rest / 60 % 60, rest % 60);
    return text;
}

std::string DumpPdb(const PdbFile& file, const std::string& fileName) {
    std::string out;
    const bool resources = file.IsResourceDatabase();
    out += "name:                " + file.name + "\n";
    out += "file:                " + fileName + "\n";
    out += std::string("kind:                ") +
           (resources ? "resource database" : "record database") + "\n";
    out += "attributes:          " + DatabaseFlagsText(file.attributes) + "\n";
    out += "version:             " + std::to_string(file.version) + "\n";
    out += DateLine("creation date:       ", file.creationDate);
    out += DateLine("modification date:   ", file.modificationDate);
    out += DateLine("backup date:         ", file.backupDate);
    out += "modification number: " + std::to_string(file.modificationNumber) + "\n";
    out += "type:                " + FourCharText(file.type) + Format(" (0x%08llX)", file.type) + "\n";
    out += "creator:             " + FourCharText(file.creator) +
           Format(" (0x%08llX)", file.creator) + "\n";
    out += "unique-id seed:      " + std::to_string(file.uniqueIdSeed) + "\n";
    AppendBlock(&out, "application info:    ", file.appInfo);
    AppendBlock(&out, "sort info:           ", file.sortInfo);
    if (resources) {
        out += "resources:           " + std::to_string(file.resources.size()) + "\n";
        for (size_t i = 0; i < file.resources.size(); ++i) {
            const PdbResource& r = file.resources[i];
            out += "resource " + std::to_string(i) + ": type " + FourCharText(r.type) + ", id " +
                   std::to_string(r.id) + ", " + std::to_string(r.data.size()) + " bytes\n";
            AppendHex(&out, r.data);
        }
    } else {
        out += "records:             " + std::to_string(file.records.size()) + "\n";
        for (size_t i = 0; i < file.records.size(); ++i) {
            const PdbRecord& r = file.records[i];
            out += "record " + std::to_string(i) + ": id " + std::to_string(r.uniqueId) +
                   Format(" (0x%06llX), attributes 0x%02llX ", r.uniqueId, r.attributes) +
                   RecordFlagsText(r.attributes);
            if (!(r.attributes & kPdbRecDeleted))
                out += ", category " + std::to_string(r.attributes & kPdbRecCategoryMask);
            out += ", " + std::to_string(r.data.size()) + " bytes\n";
            AppendHex(&out, r.data);
        }
    }
    return out;
}

bool DumpDatabase(FileSystem& files, const std::string& folder, const std::string& dbName, std::string* text,
                  std::string* error) {
    if (!text) return false;
    PdbFile file;
    if (!ReadDatabaseFile(files, folder, dbName, &file, error)) return false;
    std::string path;
    FindDatabaseFile(files, folder, dbName, &path);
    const size_t slash = path.find_last_of("/\\");
    *text = DumpPdb(file, slash == std::string::npos ? path : path.substr(slash + 1));
    return true;
}

}  // namespace handheld
}  // namespace zov
