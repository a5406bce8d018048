#include "fuzz/targets/diary_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "handheld/card_folder.h"
#include "platform/byte_order.h"
#include "report/diet_layouts.h"

namespace zov {
namespace fuzz {

namespace {

// The largest record the report reads (its read capacity).
constexpr size_t kReadableRecord = 32000;
// Days since 1904-01-01 of the bounds of the diet-day search, which are
// never written: the first day and the day of 4294967294 seconds.
constexpr uint32_t kFirstDay = 0;
constexpr uint32_t kLastDay = 4294967294u / 86400;

// A record as a reader sees it: its bytes up to the longest layout, zeros
// behind its end.
std::vector<uint8_t> Padded(const std::vector<uint8_t>& record) {
    std::vector<uint8_t> area(record.begin(), record.begin() + std::min(record.size(), kLongestRecordLayout));
    area.resize(kLongestRecordLayout, 0);
    return area;
}

}  // namespace

DiaryInput ReadDiaryInput(const uint8_t* data, size_t size) {
    DiaryInput input;
    handheld::PdbFile& diary = input.diary;
    diary.name = "ZOVDietDb";
    diary.type = handheld::FourCharCode("DATA");
    diary.creator = handheld::FourCharCode("ZOV4");
    bool profileNext = (data[0] & 1) != 0;
    uint32_t id = 1;
    for (size_t at = 1; at < size;) {
        size_t length = static_cast<size_t>(data[at]) << 8;
        if (at + 1 < size) length |= data[at + 1];
        at = std::min(at + 2, size);
        length = std::min(length, size - at);
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;
        if (profileNext) {
            diary.appInfo = std::move(bytes);
            profileNext = false;
        } else {
            handheld::PdbRecord record;
            record.uniqueId = id++;
            record.data = std::move(bytes);
            diary.records.push_back(std::move(record));
        }
    }
    diary.uniqueIdSeed = id;
    input.unreadableIndex = data[0] >> 1;

    const size_t profileBytes = std::min(diary.appInfo.size(), profile_layout::kSize);
    input.lineEndInText = profileBytes > 0 && std::memchr(diary.appInfo.data(), '\n', profileBytes);
    for (size_t index = 0; index < diary.records.size(); ++index) {
        const handheld::PdbRecord& record = diary.records[index];
        if (record.data.size() > kReadableRecord || index + 1 == input.unreadableIndex) {
            input.allReadable = false;
            break;
        }
        const std::vector<uint8_t> area = Padded(record.data);
        if (std::memchr(area.data(), '\n', area.size())) input.lineEndInText = true;
        const uint32_t kind = LoadBigEndian32(area.data());
        if (kind == FoodRecordKind) {
            const uint32_t day = LoadBigEndian32(area.data() + food_layout::kTime) / 86400;
            if (day != kFirstDay && day != kLastDay) input.foodDays.insert(day);
        } else if (kind == WeightRecordKind) {
            ++input.weights;
        }
    }
    return input;
}

DiaryOnHandheld::DiaryOnHandheld(const DiaryInput& input)
    : unreadable_(&env.handheld, input.unreadableIndex - 1),
      manager_(input.unreadableIndex ? static_cast<SyncManager*>(&unreadable_) : &env.handheld) {
    if (!handheld::WriteDatabaseFile(env.memory, env.kHandheldFolder, input.diary, &error_) && error_.empty())
        error_ = "the diary file was not written";
}

size_t CountOf(const std::string& text, const std::string& what) {
    // A plain search: the library's would go through memchr and memcmp,
    // whose interceptors trace every call and cost more than the search.
    size_t count = 0;
    for (auto at = text.begin(); (at = std::search(at, text.end(), what.begin(), what.end())) != text.end();
         at += static_cast<std::ptrdiff_t>(what.size()))
        ++count;
    return count;
}

}  // namespace fuzz
}  // namespace zov
