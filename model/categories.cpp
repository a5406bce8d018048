#include "model/categories.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/byte_order.h"
#include "platform/code_page.h"

namespace zov {

namespace {
constexpr uint32_t kNamesOffset = 2;
constexpr uint32_t kNameSize = 16;
constexpr uint32_t kIdsOffset = 258;
constexpr uint32_t kLastIdOffset = 274;
constexpr size_t kMaxName = 15;
constexpr size_t kMaxFileName = 255;

// Copies at most `limit` bytes of `text` into `out` (room for limit + 1),
// cutting before a double-byte character that would not fit whole, and
// terminates it. True when the whole text fit.
bool CopyCut(CodePage* codePage, char* out, const char* text, size_t limit) {
    size_t length = 0;
    while (text[length] != '\0') {
        const size_t step = static_cast<size_t>(codePage->CharLength(text + length));
        if (length + step > limit) break;
        length += step;
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
    return text[length] == '\0';
}
}  // namespace

// ---- CategoryEntry ----

CategoryEntry::CategoryEntry(const Platform& platform) : platform_(&platform), index(-1), id(-1), flags(0) {
    std::memset(name, 0, sizeof name);
    std::memset(fileName, 0, sizeof fileName);
}

CategoryEntry::CategoryEntry(const CategoryEntry& other) = default;
CategoryEntry& CategoryEntry::operator=(const CategoryEntry& other) = default;
CategoryEntry::~CategoryEntry() = default;

int32_t CategoryEntry::GetIndex() const { return index; }
int32_t CategoryEntry::GetId() const { return id; }
const char* CategoryEntry::NamePointer() const { return name[0] ? name : nullptr; }

int32_t CategoryEntry::GetName(char* destination, int32_t* length) const {
    if (!destination || !length) return kResultNoDestination;
    if (*length > 0) std::memset(destination, 0, static_cast<size_t>(*length));
    if (name[0] == '\0') return 0;
    const int32_t room = *length;
    const int32_t own = static_cast<int32_t>(std::strlen(name));
    *length = own;
    if (room < own) return kResultBufferTooSmall;
    std::memcpy(destination, name, static_cast<size_t>(own));
    return 0;
}

int32_t CategoryEntry::GetFileName(char* destination, int32_t* length) const {
    if (!destination || !length) return kResultNoDestination;
    if (fileName[0] == '\0') {
        *length = 0;
        destination[0] = '\0';
        return 0;
    }
    const int32_t own = static_cast<int32_t>(std::strlen(fileName));
    if (*length < own + 1) {
        *length = own + 1;
        return kResultBufferTooSmall;
    }
    *length = own;
    std::memcpy(destination, fileName, static_cast<size_t>(own) + 1);
    return 0;
}

uint32_t CategoryEntry::GetFlags() const { return flags; }
void CategoryEntry::SetId(int32_t value) { id = value; }

int32_t CategoryEntry::SetName(const char* text) {
    return CopyCut(platform_->codePage, name, text ? text : "", kMaxName) ? 0 : kResultNameCut;
}

int32_t CategoryEntry::SetFileName(const char* text) {
    CopyCut(platform_->codePage, fileName, text ? text : "", kMaxFileName);
    return 0;
}

void CategoryEntry::SetFlags(uint32_t value) { flags = value; }

void CategoryEntry::SetEdited(int32_t flag) {
    if (flag) flags |= CategoryEdited;
    else flags &= ~CategoryEdited;
}

uint32_t CategoryEntry::IsEdited() const { return flags & CategoryEdited; }
void CategoryEntry::SetIndex(int32_t value) { index = value; }

int32_t CategoryEntry::Equals(const CategoryEntry& other) const {
    return index == other.index && id == other.id && platform_->codePage->Compare(name, other.name) == 0 ? 1 : 0;
}

// ---- CategoryTable ----

CategoryTable::CategoryTable(const Platform& platform, const uint8_t* block, uint32_t size)
    : platform_(&platform),
      cursor(0), count(0), entries{}, changed(0), lastHandedOutId(0) {
    if (block) CategoryTable::Load(block, size);
}

CategoryTable::~CategoryTable() {
    for (int32_t slot = 0; slot < kCategoryCount; ++slot) Release(slot);
}

int32_t CategoryTable::Slot(int32_t index) {
    const int32_t slot = static_cast<int32_t>(static_cast<uint32_t>(index) & 0xFFFF);
    return slot < kCategoryCount ? slot : -1;
}

void CategoryTable::Release(int32_t slot) {
    if (!entries[slot]) return;
    delete entries[slot];
    entries[slot] = nullptr;
    --count;
}

int32_t CategoryTable::Load(const uint8_t* block, uint32_t size) {
    if (!block) return kResultNoBlock;
    if (size < kCategoryBlockSize) return kCategoryBlockTooSmall;
    Clear();
    cursor = 0;
    lastHandedOutId = block[kLastIdOffset];
    const uint16_t editedBits = LoadBigEndian16(block);
    changed = 0;
    int32_t result = 0;
    for (int32_t i = 0; i < kCategoryCount && result == 0; ++i) {
        // A name fills its 16 bytes when it has no terminator.
        char text[kNameSize + 1];
        std::memcpy(text, block + kNamesOffset + kNameSize * static_cast<uint32_t>(i), kNameSize);
        text[kNameSize] = '\0';
        if (text[0] == '\0') continue;
        CategoryEntry entry(*platform_);
        entry.SetIndex(i);
        entry.SetName(text);
        entry.SetId(block[kIdsOffset + static_cast<uint32_t>(i)]);
        if (editedBits & (1u << i)) {
            entry.SetEdited(1);
            changed = 1;
        } else {
            entry.SetEdited(0);
        }
        result = Insert(entry);
    }
    return result;
}

int32_t CategoryTable::Store(uint8_t* buffer, uint32_t* size) {
    if (!buffer || !size) return kResultNoBlock;
    if (*size < kCategoryBlockSize) {
        *size = kCategoryBlockSize;
        return kResultBufferTooSmall;
    }
    std::memset(buffer, 0, kCategoryBlockSize);
    int32_t result = 0;
    uint8_t highestId = lastHandedOutId;
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        const CategoryEntry* entry = entries[i];
        if (!entry) continue;
        char text[kNameSize];
        int32_t length = static_cast<int32_t>(sizeof text);
        result = entry->GetName(text, &length);
        if (result != 0) break;
        std::memcpy(buffer + kNamesOffset + kNameSize * static_cast<uint32_t>(i), text,
                    std::min<size_t>(std::strlen(text), kMaxName));
        const uint8_t id = static_cast<uint8_t>(entry->GetId() & 0xFF);
        buffer[kIdsOffset + static_cast<uint32_t>(i)] = id;
        highestId = std::max(highestId, id);
    }
    buffer[kLastIdOffset] = highestId;
    *size = kCategoryBlockSize;
    return result;
}

int32_t CategoryTable::Count() const { return count; }

CategoryEntry* CategoryTable::FindById(int32_t id) const {
    for (CategoryEntry* entry : entries)
        if (entry && entry->GetId() == id) return entry;
    return nullptr;
}

CategoryEntry* CategoryTable::FindByName(const char* text) const {
    if (!text || !*text) return nullptr;
    CodePage* codePage = platform_->codePage;
    for (CategoryEntry* entry : entries) {
        const char* own = entry ? entry->NamePointer() : nullptr;
        if (own && codePage->CompareNoCase(own, text) == 0) return entry;
    }
    return nullptr;
}

CategoryEntry* CategoryTable::EntryAt(int32_t index) const {
    const int32_t slot = Slot(index);
    return slot < 0 ? nullptr : entries[slot];
}

CategoryEntry* CategoryTable::First() {
    cursor = 0;
    return Next();
}

CategoryEntry* CategoryTable::Next() {
    while (cursor < kCategoryCount) {
        CategoryEntry* entry = entries[cursor++];
        if (entry) return entry;
    }
    return nullptr;
}

int32_t CategoryTable::FirstFreeIndex() const {
    for (int32_t i = 1; i < kCategoryCount; ++i)
        if (!entries[i]) return i;
    return -1;
}

void CategoryTable::MarkAllEdited() {
    for (CategoryEntry* entry : entries)
        if (entry) entry->SetEdited(1);
}

int32_t CategoryTable::Add(CategoryEntry& entry) {
    const int32_t result = Insert(entry);
    if (result == 0) changed = 1;
    return result;
}

int32_t CategoryTable::ReplaceAt(int32_t index, const CategoryEntry& entry) {
    const int32_t slot = Slot(index);
    if (slot < 0) return kResultBadIndex;
    CategoryEntry* copy = new (std::nothrow) CategoryEntry(entry);
    if (!copy) return kResultNoMemory;
    Release(slot);
    entries[slot] = copy;
    ++count;
    return 0;
}

int32_t CategoryTable::SetNameAt(int32_t index, const char* text) {
    const int32_t slot = Slot(index);
    if (slot < 0) return kResultBadIndex;
    if (!entries[slot]) return kCategoryNoEntry;
    entries[slot]->SetName(text);
    return 0;
}

int32_t CategoryTable::DeleteAt(int32_t index) {
    const int32_t slot = Slot(index);
    if (slot < 0 || !entries[slot]) return kResultBadIndex;
    Release(slot);
    changed = 1;
    return 0;
}

int32_t CategoryTable::DeleteById(int32_t id) {
    for (int32_t slot = 0; slot < kCategoryCount; ++slot) {
        if (entries[slot] && entries[slot]->GetId() == id) {
            Release(slot);
            changed = 1;
            return 0;
        }
    }
    return kResultNotFound;
}

int32_t CategoryTable::DeleteByName(const char* text) {
    if (!text || !*text) return kResultEmptyName;
    for (int32_t slot = 0; slot < kCategoryCount; ++slot) {
        const char* own = entries[slot] ? entries[slot]->NamePointer() : nullptr;
        if (own && std::strcmp(own, text) == 0) {
            Release(slot);
            changed = 1;
            return 0;
        }
    }
    return kResultNotFound;
}

int32_t CategoryTable::IsChanged() const { return changed; }
void CategoryTable::SetChanged(int32_t flag) { changed = flag ? 1 : 0; }

int32_t CategoryTable::Equals(const CategoryTable& other) const {
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        const CategoryEntry* mine = entries[i];
        const CategoryEntry* theirs = other.entries[i];
        if (!mine && !theirs) continue;
        if (!mine || !theirs || !mine->Equals(*theirs)) return 0;
    }
    return 1;
}

void CategoryTable::Clear() {
    for (int32_t slot = 0; slot < kCategoryCount; ++slot) Release(slot);
}

int32_t CategoryTable::Insert(CategoryEntry& entry) {
    if (count >= kCategoryCount) return kCategoryNoRoom;
    if (entry.GetIndex() == -1) {
        const int32_t free = FirstFreeIndex();
        if (free == -1) return kCategoryNoRoom;
        entry.SetIndex(free);
        entry.SetEdited(1);
    }
    if (entry.GetId() == -1) {
        const int32_t id = NewId();
        if (id == -1) return kCategoryNoRoom;
        entry.SetId(id);
    } else if (FindById(entry.GetId())) {
        return kCategoryIdExists;
    }
    const int32_t slot = Slot(entry.GetIndex());
    // Never write outside the table, and never drop a category that holds
    // the index already.
    if (slot < 0) return kResultBadIndex;
    if (entries[slot]) return kCategoryNoRoom;
    char made[kMaxFileName + 1];
    const int32_t capacity = static_cast<int32_t>(sizeof made);
    if (MakeFileName(entry.NamePointer(), made, &capacity) == 0) entry.SetFileName(made);
    CategoryEntry* copy = new (std::nothrow) CategoryEntry(entry);
    if (!copy) return kResultNoMemory;
    entries[slot] = copy;
    ++count;
    return 0;
}

int32_t CategoryTable::NewId() { return -1; }

uint16_t CategoryTable::SwapBytes16(uint16_t value) const {
    SwapShort(&value);
    return value;
}

int32_t CategoryTable::MakeFileName(const char* text, char* output, const int32_t* capacity) const {
    if (!text || !*text) return kResultEmptyName;
    if (!output || !capacity || *capacity < 1) return kResultNoBlock;
    const size_t limit = static_cast<size_t>(*capacity) - 1;
    size_t length = 0;
    while (length < limit && text[length] != '\0') {
        const char c = text[length];
        output[length] = std::strchr("\"*+,./:;<=>?[\\]^|", c) ? '_' : c;
        ++length;
    }
    output[length] = '\0';
    return 0;
}

}  // namespace zov
