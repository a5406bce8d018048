// SyncRecord: the one record type of the generic synchronizer. Every record
// read from the handheld, the desktop file, the backup file or an archive
// file is held as a SyncRecord while it is compared and moved. It owns a
// copy of the record's bytes; copies are deep. Bytes of a short record (a
// memo's line, a list item) live inside the record itself, so that a store
// of them makes no allocation per record for its bytes; DataPointer then
// points into the record, and is valid while the record is.
#pragma once

#include <cstdint>

#include "model/result_codes.h"
#include "platform/platform.h"
#include "platform/sync_types.h"

namespace zov {

// Synchronization status flags.
enum : uint32_t {
    StatusDeleted = 0x01,
    StatusArchived = 0x02,
    StatusModified = 0x04,
    StatusAdded = 0x08,
    // Read from the handheld with none of the deleted, modified, busy or
    // private attribute bits; also what SyncStatus reports for status 0.
    StatusUnchanged = 0x20,
};

class SyncRecord {
public:
    // The platform gives Describe its message.
    explicit SyncRecord(const Platform& platform);
    // As FromRaw, with no position override.
    SyncRecord(const Platform& platform, const RecordDescriptor& raw);
    // Keeps a pointer to `platform`: a temporary one would dangle.
    explicit SyncRecord(const Platform&&) = delete;
    SyncRecord(const Platform&&, const RecordDescriptor&) = delete;
    // Every field and a copy of the bytes; when the copy cannot be allocated
    // the new record has no bytes. The copy describes itself through the
    // same platform.
    SyncRecord(const SyncRecord& other);
    // Takes `other`'s data, which is left with none.
    SyncRecord(SyncRecord&& other) noexcept;
    SyncRecord& operator=(const SyncRecord& other);
    virtual ~SyncRecord();

    // Releases the bytes and returns every field to its default.
    virtual void Reset();
    // 0 when the records are equal for synchronization; else the first
    // difference: 1 sizes, 2 bytes, 3 category, 4 private flag. The private
    // flag is compared as a truth value: the handheld stores it as 1 and the
    // desktop file as 0x10, and both mean private.
    virtual int32_t Compare(const SyncRecord& other) const;
    // Replaces the bytes with `length` bytes from `source`; 0, kResultNoMemory when
    // they cannot be allocated, kResultNoDestination for a null source with a nonzero
    // length (the record then has no bytes).
    virtual int32_t SetData(uint32_t length, const void* source);
    virtual uint8_t* DataPointer() const;
    // Copies the bytes to `destination`, whose size is *length. Sets
    // *length to the record's size; kResultBufferTooSmall (nothing copied) when the
    // destination is smaller, kResultNoDestination when it is missing. A record without
    // bytes writes one NUL and sets *length to 0.
    virtual int32_t GetData(void* destination, uint32_t* length) const;
    virtual uint32_t DataSize() const;
    virtual uint32_t GetStatus() const;
    virtual void SetStatus(uint32_t value);
    virtual uint32_t GetId() const;
    virtual uint32_t GetIndex() const;
    virtual int32_t GetCategory() const;
    virtual void SetId(uint32_t value);
    virtual void SetIndex(uint32_t value);
    virtual void SetCategory(int32_t value);
    virtual uint32_t IsDeleted() const;
    virtual uint32_t IsArchived() const;
    virtual uint32_t IsModified() const;
    virtual int32_t HasNoStatus() const;
    virtual uint32_t IsAdded() const;
    // The flag as it was stored (1 from the handheld, 0x10 from a desktop
    // file); any nonzero value means private.
    virtual int32_t IsPrivate() const;
    virtual int32_t HasStatus() const;
    virtual uint32_t IsMarked() const;
    virtual void SetPrivate(int32_t value);
    virtual void SetAdded(int32_t flag);
    virtual void SetDeleted(int32_t flag);
    virtual void SetArchived(int32_t flag);
    virtual void SetModified(int32_t flag);
    virtual void SetMarked(int32_t flag);
    virtual void ClearStatus();
    virtual void ClearStatusAndMarks();
    // `status`, or StatusUnchanged when it is 0.
    virtual uint32_t SyncStatus() const;
    // Copies every field and the bytes (no bytes when they cannot be
    // allocated); returns 0.
    virtual int32_t Assign(const SyncRecord& other);
    virtual uint32_t TestMarks(uint32_t mask) const;
    virtual uint32_t AddMarks(uint32_t mask);
    virtual void ClearMarks();
    // Fills the record from a descriptor the Sync Manager filled; keeps the
    // position override. At most bufferCapacity bytes are taken from the
    // descriptor's buffer (the rest of dataSize stays zero). Returns 0.
    virtual int32_t FromRaw(const RecordDescriptor& raw);
    // Writes the record, bytes included, into a descriptor whose buffer
    // holds bufferCapacity bytes; kResultBufferTooSmall when the bytes do not fit (the
    // identity fields are written all the same).
    virtual int32_t ToRaw(RecordDescriptor* raw) const;
    // Writes the identity fields and points the descriptor at the record's
    // own bytes, for a write; the attribute byte is left alone. Returns 0.
    virtual int32_t ToRawHeader(uint8_t dbHandle, RecordDescriptor* raw) const;
    // Writes "Record ID %u" (or "Record Index %u" when only the index is
    // known) into `destination` of *capacity bytes and returns the number
    // of characters written; kResultBufferTooSmall and the needed size in *capacity when
    // the capacity is smaller than the message's length plus 10 (nothing
    // written then); kResultNoDestination for a missing destination or capacity.
    virtual int32_t Describe(char* destination, int32_t* capacity) const;
    virtual void SetPositionOverride(int32_t value);
    virtual int32_t GetPositionOverride() const;

private:
    void ReleaseData();
    // Holds `size` bytes: the first `available` of `source` (none when it
    // is null), zeros after them. Size 0 releases the buffer. False when
    // memory ran out: the record then holds no data.
    bool HoldData(const uint8_t* source, uint32_t size, uint32_t available);
    // The record index a descriptor gets: the override when set.
    uint16_t RawIndex() const;
    void SetFlag(uint32_t bit, int32_t flag);

    const Platform* platform_;
    uint32_t recordId;
    uint32_t recordIndex;
    int32_t category;
    uint32_t status;
    // Records this short or shorter keep their bytes in `inlineData`.
    static constexpr uint32_t kInlineCapacity = 64;

    uint8_t* data;          // null, inlineData or a buffer of its own
    uint32_t dataSize;
    uint32_t dataCapacity;  // of the buffer `data` points to
    uint8_t dbHandle;
    int32_t isPrivate;
    uint32_t marks;
    int32_t positionOverride;
    uint8_t inlineData[kInlineCapacity];
};

}  // namespace zov
