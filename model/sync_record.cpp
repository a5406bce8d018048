#include "model/sync_record.h"

#include <cstring>
#include <new>

#include "model/message_format.h"
#include "platform/byte_copy.h"
#include "platform/resources.h"
#include "resources/string_ids.h"

namespace zov {

namespace {
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kMarkBit = 0x01;

}  // namespace

SyncRecord::SyncRecord(const Platform& platform)
    : platform_(&platform),
      recordId(kNone),
      recordIndex(kNone),
      category(0),
      status(0),
      data(nullptr),
      dataSize(0),
      dataCapacity(0),
      dbHandle(0),
      isPrivate(0),
      marks(0),
      positionOverride(-1) {}

SyncRecord::SyncRecord(const Platform& platform, const RecordDescriptor& raw) : SyncRecord(platform) {
    SyncRecord::FromRaw(raw);
}

SyncRecord::SyncRecord(const SyncRecord& other) : SyncRecord(*other.platform_) { SyncRecord::Assign(other); }

SyncRecord::SyncRecord(SyncRecord&& other) noexcept
    : platform_(other.platform_),
      recordId(other.recordId),
      recordIndex(other.recordIndex),
      category(other.category),
      status(other.status),
      data(other.data),
      dataSize(other.dataSize),
      dataCapacity(other.dataCapacity),
      dbHandle(other.dbHandle),
      isPrivate(other.isPrivate),
      marks(other.marks),
      positionOverride(other.positionOverride) {
    // Inline bytes are copied; a buffer of its own changes hands.
    if (other.data == other.inlineData) {
        CopyBytes(inlineData, other.inlineData, other.dataSize);
        data = inlineData;
    }
    other.data = nullptr;
    other.dataSize = 0;
    other.dataCapacity = 0;
}

SyncRecord& SyncRecord::operator=(const SyncRecord& other) {
    Assign(other);
    return *this;
}

SyncRecord::~SyncRecord() { ReleaseData(); }

void SyncRecord::ReleaseData() {
    if (data != inlineData) delete[] data;
    data = nullptr;
    dataSize = 0;
    dataCapacity = 0;
}

bool SyncRecord::HoldData(const uint8_t* source, uint32_t size, uint32_t available) {
    if (size == 0) {
        ReleaseData();
        return true;
    }
    // A record read into again and again (a pass's scratch record) keeps
    // its buffer while the bytes fit.
    if (size > dataCapacity) {
        // Only an empty record has less room than the inline bytes.
        if (size <= kInlineCapacity) {
            data = inlineData;
            dataCapacity = kInlineCapacity;
        } else {
            uint8_t* bytes = new (std::nothrow) uint8_t[size];
            if (!bytes) {
                ReleaseData();
                return false;
            }
            if (data != inlineData) delete[] data;
            data = bytes;
            dataCapacity = size;
        }
    }
    const uint32_t copied = source ? (available < size ? available : size) : 0;
    CopyBytes(data, source, copied);
    FillBytes(data + copied, 0, size - copied);
    dataSize = size;
    return true;
}

void SyncRecord::Reset() {
    ReleaseData();
    recordId = kNone;
    recordIndex = kNone;
    category = 0;
    status = 0;
    dbHandle = 0;
    isPrivate = 0;
    marks = 0;
    positionOverride = -1;
}

int32_t SyncRecord::Compare(const SyncRecord& other) const {
    if (dataSize != other.dataSize) return 1;
    if (dataSize != 0 && std::memcmp(data, other.data, dataSize) != 0) return 2;
    if (category != other.category) return 3;
    if ((IsPrivate() != 0) != (other.IsPrivate() != 0)) return 4;
    return 0;
}

int32_t SyncRecord::SetData(uint32_t length, const void* source) {
    if (length != 0 && !source) {
        ReleaseData();
        return kResultNoDestination;
    }
    return HoldData(static_cast<const uint8_t*>(source), length, length) ? 0 : kResultNoMemory;
}

uint8_t* SyncRecord::DataPointer() const { return data; }

int32_t SyncRecord::GetData(void* destination, uint32_t* length) const {
    if (!destination || !length) return kResultNoDestination;
    if (data) {
        const uint32_t room = *length;
        *length = dataSize;
        if (room < dataSize) return kResultBufferTooSmall;
        CopyBytes(destination, data, dataSize);
        return 0;
    }
    static_cast<char*>(destination)[0] = '\0';
    *length = 0;
    return 0;
}

uint32_t SyncRecord::DataSize() const { return dataSize; }
uint32_t SyncRecord::GetStatus() const { return status; }
void SyncRecord::SetStatus(uint32_t value) { status = value; }
uint32_t SyncRecord::GetId() const { return recordId; }
uint32_t SyncRecord::GetIndex() const { return recordIndex; }
int32_t SyncRecord::GetCategory() const { return category; }
void SyncRecord::SetId(uint32_t value) { recordId = value; }
void SyncRecord::SetIndex(uint32_t value) { recordIndex = value; }
void SyncRecord::SetCategory(int32_t value) { category = value; }
uint32_t SyncRecord::IsDeleted() const { return status & StatusDeleted; }
uint32_t SyncRecord::IsArchived() const { return status & StatusArchived; }
uint32_t SyncRecord::IsModified() const { return status & StatusModified; }
int32_t SyncRecord::HasNoStatus() const { return status == 0 ? 1 : 0; }
uint32_t SyncRecord::IsAdded() const { return status & StatusAdded; }
int32_t SyncRecord::IsPrivate() const { return isPrivate; }
int32_t SyncRecord::HasStatus() const { return status != 0 ? 1 : 0; }
uint32_t SyncRecord::IsMarked() const { return marks & kMarkBit; }
void SyncRecord::SetPrivate(int32_t value) { isPrivate = value; }

void SyncRecord::SetFlag(uint32_t bit, int32_t flag) {
    if (flag) status |= bit;
    else status &= ~bit;
}

void SyncRecord::SetAdded(int32_t flag) { SetFlag(StatusAdded, flag); }
void SyncRecord::SetDeleted(int32_t flag) { SetFlag(StatusDeleted, flag); }
void SyncRecord::SetArchived(int32_t flag) { SetFlag(StatusArchived, flag); }
void SyncRecord::SetModified(int32_t flag) { SetFlag(StatusModified, flag); }

void SyncRecord::SetMarked(int32_t flag) {
    if (flag) marks |= kMarkBit;
    else marks &= ~kMarkBit;
}

void SyncRecord::ClearStatus() { status = 0; }

void SyncRecord::ClearStatusAndMarks() {
    status = 0;
    ClearMarks();
}

uint32_t SyncRecord::SyncStatus() const { return status != 0 ? status : StatusUnchanged; }

int32_t SyncRecord::Assign(const SyncRecord& other) {
    if (&other == this) return 0;
    recordId = other.recordId;
    recordIndex = other.recordIndex;
    category = other.category;
    status = other.status;
    // Out of memory, the record holds no data.
    HoldData(other.data, other.data ? other.dataSize : 0, other.dataSize);
    dbHandle = other.dbHandle;
    marks = other.marks;
    isPrivate = other.isPrivate;
    positionOverride = other.positionOverride;
    return 0;
}

uint32_t SyncRecord::TestMarks(uint32_t mask) const { return marks & mask; }

uint32_t SyncRecord::AddMarks(uint32_t mask) {
    marks |= mask;
    return mask;
}

void SyncRecord::ClearMarks() { marks = 0; }

int32_t SyncRecord::FromRaw(const RecordDescriptor& raw) {
    recordId = raw.recordId;
    recordIndex = raw.recordIndex;  // zero-extended: 0xFFFF stays 65535
    category = raw.category;        // sign-extended
    status = 0;
    // Never read past the buffer the descriptor describes; out of memory,
    // the record holds no data.
    HoldData(raw.data, raw.dataSize, raw.bufferCapacity);
    dbHandle = raw.handle;
    marks = 0;
    const uint8_t attributes = raw.attributes;
    if ((attributes & (kRecDeleted | kRecModified | kRecBusy | kRecPrivate)) == 0) status = StatusUnchanged;
    if (attributes & kRecDeleted) status |= StatusDeleted;
    if (attributes & kRecModified) status |= StatusModified;
    if (attributes & kRecArchived) status |= StatusArchived;
    isPrivate = (attributes & kRecPrivate) ? 1 : 0;
    return 0;
}

uint16_t SyncRecord::RawIndex() const {
    return static_cast<uint16_t>(positionOverride != -1 ? static_cast<uint32_t>(positionOverride) : recordIndex);
}

int32_t SyncRecord::ToRaw(RecordDescriptor* raw) const {
    if (!raw) return kResultNoDestination;
    raw->recordId = recordId;
    raw->recordIndex = RawIndex();
    raw->category = static_cast<int16_t>(category);
    if (raw->bufferCapacity < dataSize) return kResultBufferTooSmall;
    if (data && dataSize != 0) {
        if (!raw->data) return kResultNoDestination;
        CopyBytes(raw->data, data, dataSize);
        raw->dataSize = dataSize;
    } else {
        raw->dataSize = 0;
    }
    raw->handle = dbHandle;
    uint8_t attributes = 0;
    if (status & StatusDeleted) attributes |= kRecDeleted;
    if (status & StatusArchived) attributes |= kRecArchived;
    if (status & StatusModified) attributes |= kRecModified;
    if (isPrivate) attributes |= kRecPrivate;
    raw->attributes = attributes;
    return 0;
}

int32_t SyncRecord::ToRawHeader(uint8_t handle, RecordDescriptor* raw) const {
    if (!raw) return kResultNoDestination;
    raw->handle = handle;
    raw->recordId = recordId;
    raw->recordIndex = RawIndex();
    raw->category = static_cast<int16_t>(category);
    if (data && dataSize != 0) {
        raw->dataSize = dataSize;
        raw->bufferCapacity = static_cast<uint16_t>(dataSize);
        raw->data = data;
    } else {
        raw->dataSize = 0;
        raw->bufferCapacity = 0;
    }
    return 0;
}

int32_t SyncRecord::Describe(char* destination, int32_t* capacity) const {
    if (!destination || !capacity) return kResultNoDestination;
    const bool byId = recordId != kNone || recordIndex == kNone;
    char message[512];
    message[0] = '\0';
    const int length = platform_->resources->LoadString(byId ? kStrRecordId : kStrRecordIndex, message,
                                                      static_cast<int>(sizeof message));
    const int32_t needed = (length > 0 ? length : 0) + 10;
    if (*capacity < needed) {
        *capacity = needed;
        return kResultBufferTooSmall;
    }
    const MessageArg value = MessageArg::Unsigned(byId ? recordId : GetIndex());
    return FormatMessageText(destination, static_cast<size_t>(*capacity), message, &value, 1);
}

void SyncRecord::SetPositionOverride(int32_t value) { positionOverride = value; }
int32_t SyncRecord::GetPositionOverride() const { return positionOverride; }

}  // namespace zov
