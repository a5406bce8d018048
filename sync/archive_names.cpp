#include "sync/archive_names.h"

#include "model/categories.h"
#include "platform/files.h"

namespace zov {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameFileName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

std::vector<std::string> ArchiveNames(const std::vector<const char*>& fileNames) {
    std::vector<std::string> names(fileNames.size());
    for (size_t i = 0; i < fileNames.size(); ++i) {
        if (!fileNames[i]) continue;
        std::string name = fileNames[i];
        if (IsWindowsDeviceName(name)) name += '_';
        // Every suffix makes the name longer, so the loop ends once it is
        // longer than every lower name.
        for (size_t lower = 0; lower < i;) {
            if (fileNames[lower] && SameFileName(name, names[lower])) {
                name += '_' + std::to_string(i);
                lower = 0;
            } else {
                ++lower;
            }
        }
        names[i] = std::move(name);
    }
    return names;
}

int32_t CategoryArchiveName(const CategoryTable& table, int32_t index, std::string* name) {
    if (index < 0 || index >= kCategoryCount || !table.EntryAt(index)) return kResultBadIndex;
    // An entry keeps at most 255 bytes of file name.
    char fileNames[kCategoryCount][256];
    std::vector<const char*> named(kCategoryCount, nullptr);
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        const CategoryEntry* entry = table.EntryAt(i);
        if (!entry) continue;
        int32_t length = static_cast<int32_t>(sizeof fileNames[i]);
        const int32_t result = entry->GetFileName(fileNames[i], &length);
        if (result != 0) return result;
        named[static_cast<size_t>(i)] = fileNames[i];
    }
    *name = ArchiveNames(named)[static_cast<size_t>(index)];
    return 0;
}

}  // namespace zov
