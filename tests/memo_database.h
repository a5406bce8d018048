// A memo database for the mirror synchronizer's tests: its handheld records
// and category block, and the desktop file as a desktop application leaves
// it (with status attributes the store's own saves never write).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "handheld/pdb_file.h"
#include "model/sync_record.h"
#include "platform/byte_order.h"
#include "platform/host_records.h"
#include "stores/desktop_file_layout.h"
#include "stores/desktop_file_writer.h"
#include "tests/test_support.h"

namespace zov::test {

constexpr char kMemoDatabase[] = "MemoDB";
constexpr uint32_t kMemoCreator = 0x6D656D6F;  // "memo"
constexpr uint32_t kMemoType = 0x44415441;     // "DATA"

// Handheld record attribute bytes.
constexpr uint8_t kDirty = 0x40;
constexpr uint8_t kSecret = 0x10;
constexpr uint8_t kDeleted = 0x80;
constexpr uint8_t kArchive = 0x08;

struct MemoCategory {
    int index;
    int id;
    std::string name;
};

// A 276-byte category block, with `edited` as its edited bits, followed by
// the application's own data.
inline std::vector<uint8_t> AppInfo(const std::vector<MemoCategory>& categories, uint16_t edited = 0,
                                    const std::vector<uint8_t>& appData = {}) {
    std::vector<uint8_t> block(276);
    block[0] = static_cast<uint8_t>(edited >> 8);
    block[1] = static_cast<uint8_t>(edited);
    for (const MemoCategory& c : categories) {
        std::memcpy(&block[2 + 16 * c.index], c.name.c_str(), std::min<size_t>(c.name.size(), 15));
        block[258 + c.index] = static_cast<uint8_t>(c.id);
    }
    block.insert(block.end(), appData.begin(), appData.end());
    return block;
}

const std::vector<MemoCategory> kMemoCategories = {{0, 0, "Unfiled"}, {1, 1, "Business"}, {2, 2, "Personal"}};

inline handheld::PdbRecord Memo(uint32_t id, uint8_t attributes, const std::string& text) {
    handheld::PdbRecord record;
    record.uniqueId = id;
    record.attributes = attributes;
    record.data.assign(text.begin(), text.end());
    return record;
}

// The memo database file holding `records`, with the memo categories.
inline handheld::PdbFile MemoFile(const std::vector<handheld::PdbRecord>& records,
                                  std::vector<uint8_t> appInfo = AppInfo(kMemoCategories)) {
    handheld::PdbFile file;
    file.name = kMemoDatabase;
    file.type = kMemoType;
    file.creator = kMemoCreator;
    file.uniqueIdSeed = 100;
    file.appInfo = std::move(appInfo);
    file.records = records;
    return file;
}

// `settings` (a fixture's, for the run's type) for a mirror run of the
// memo database against the desktop file `localName`.
inline SyncSettings MemoMirrorSettings(SyncSettings settings, const char* localName = "Memo.DAT") {
    std::snprintf(settings.localName, sizeof settings.localName, "%s", localName);
    settings.remoteNames[0] = kMemoDatabase;
    settings.remoteCount = 1;
    settings.remoteWord1 = kMemoCreator;
    settings.remoteWord2 = kMemoType;
    return settings;
}

inline std::string TextOf(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }
inline std::string TextOf(const SyncRecord& record) { return DataText(record); }

// The image of `contents` with the status attributes of the records named
// in `attributes` (by text) set, as a desktop application marks its
// changes. Returns WriteDesktopFile's result.
inline int32_t DesktopImageWithStatus(const DesktopFileContents& contents,
                                      const std::map<std::string, uint16_t>& attributes,
                                      std::vector<uint8_t>* image) {
    const int32_t result = WriteDesktopFile(contents, image);
    if (result != 0) return result;
    size_t at = kDesktopHeaderSize + contents.header.AppInfoSize() + contents.header.SortInfoSize();
    for (const SyncRecord& record : contents.records) {
        auto found = attributes.find(TextOf(record));
        if (found != attributes.end()) PutLittle16(&(*image)[at + 24], found->second);
        at += GetLittle32(&(*image)[at]);
    }
    return 0;
}

}  // namespace zov::test
