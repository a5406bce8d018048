// The names of the per-category archive files: each category of the
// handheld's table gets a name of its own, so that no two archive stores
// of a run save one file (the last save would win and the records the
// other archived would be lost) and no archive is a Windows device.
//
// The archive name of category i:
//   1. its file-safe name (CategoryTable::MakeFileName: the characters
//      " * + , . / : ; < = > ? [ \ ] ^ | become '_');
//   2. a Windows device name (IsWindowsDeviceName, platform/files.h) gets
//      a '_' appended;
//   3. while the name equals, ignoring ASCII case, the archive name of a
//      category of a lower index in the table, '_' and the decimal index i
//      are appended.
// The names depend only on the table, so every run names a category's
// archive alike as long as the categories keep their names and indexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class CategoryTable;

// The archive names of categories whose file-safe names are `fileNames`
// (entry i for category i; null where the table names no category, which
// then gets an empty name and counts for no other).
std::vector<std::string> ArchiveNames(const std::vector<const char*>& fileNames);

// The archive name of category `index`, which `table` names. 0, or the
// failure of the entry's GetFileName.
int32_t CategoryArchiveName(const CategoryTable& table, int32_t index, std::string* name);

// True when the two names (or paths) are equal ignoring ASCII case: on
// Windows they name one file.
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace zov
