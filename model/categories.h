// The categories of one handheld database: up to 16, kept in the standard
// category block at the start of the application-information block.
//
// The block (276 bytes): 0 edited bits (16-bit big-endian, bit i: name i was
// edited on the handheld); 2 sixteen NUL-padded names of 16 bytes; 258
// sixteen one-byte ids; 274 the last id the handheld handed out; 275 zero.
#pragma once

#include <cstdint>

#include "model/result_codes.h"
#include "platform/platform.h"

namespace zov {

constexpr uint32_t kCategoryBlockSize = 276;
constexpr int32_t kCategoryCount = 16;
constexpr uint32_t CategoryEdited = 0x10;

class CategoryEntry {
public:
    // The platform's code page cuts and compares the names.
    explicit CategoryEntry(const Platform& platform);
    // Keeps a pointer to `platform`: a temporary one would dangle.
    explicit CategoryEntry(const Platform&&) = delete;
    CategoryEntry(const CategoryEntry& other);
    CategoryEntry& operator=(const CategoryEntry& other);
    virtual ~CategoryEntry();

    virtual int32_t GetIndex() const;
    virtual int32_t GetId() const;
    // The name, or null when it is empty.
    virtual const char* NamePointer() const;
    // Zeroes `*length` bytes of `destination`, then copies the name there
    // without a terminator and sets *length to its length. An empty name
    // leaves *length alone. kResultBufferTooSmall when the destination is shorter than the
    // name (nothing copied), kResultNoDestination for a null destination or length.
    virtual int32_t GetName(char* destination, int32_t* length) const;
    // Copies the file name with its terminator and sets *length to its
    // length; kResultBufferTooSmall (and the needed size) when *length is below the length
    // plus one. An empty file name writes one NUL and sets *length to 0.
    // kResultNoDestination for a null destination or length.
    virtual int32_t GetFileName(char* destination, int32_t* length) const;
    virtual uint32_t GetFlags() const;
    virtual void SetId(int32_t value);
    // Keeps at most 15 bytes, cut at a character boundary; 0, or kResultNameCut when
    // the text was cut. A null text empties the name.
    virtual int32_t SetName(const char* text);
    // Keeps at most 255 bytes; returns 0.
    virtual int32_t SetFileName(const char* text);
    virtual void SetFlags(uint32_t value);
    virtual void SetEdited(int32_t flag);
    virtual uint32_t IsEdited() const;
    virtual void SetIndex(int32_t value);
    // 1 when index, id and name (exact, character by character) agree.
    virtual int32_t Equals(const CategoryEntry& other) const;

private:
    const Platform* platform_;
    int32_t index;
    int32_t id;
    char name[16];
    char fileName[256];
    uint32_t flags;
};

class CategoryTable {
public:
    // An empty table, then Load of the block when one is given (a failing
    // Load keeps the entries loaded before the failure).
    // The platform's code page compares names and makes the entries.
    explicit CategoryTable(const Platform& platform, const uint8_t* block = nullptr, uint32_t size = 0);
    // Keeps a pointer to `platform`: a temporary one would dangle.
    explicit CategoryTable(const Platform&&, const uint8_t* = nullptr, uint32_t = 0) = delete;
    virtual ~CategoryTable();

    CategoryTable(const CategoryTable&) = delete;
    CategoryTable& operator=(const CategoryTable&) = delete;

    // Fills the table from a category block, replacing what it held: kResultNoBlock
    // for a null block, kCategoryBlockTooSmall for one below 276 bytes (the table is then
    // unchanged); else the result of the last Insert (the first failure
    // stops the loop). Keeps the block's last handed-out id (byte 274).
    virtual int32_t Load(const uint8_t* block, uint32_t size);
    // Writes the table as a 276-byte category block into `buffer` of *size
    // bytes: kResultBufferTooSmall and *size 276 when it is smaller; kResultNoBlock for a null buffer
    // or size. Edited bits and byte 275 are written as zero; byte 274 is
    // the larger of the last id the loaded block handed out and the highest
    // id in use, so that the handheld never hands out an id in use.
    virtual int32_t Store(uint8_t* buffer, uint32_t* size);
    virtual int32_t Count() const;
    virtual CategoryEntry* FindById(int32_t id) const;
    // The first entry whose name equals `name` ignoring case; null for a
    // null or empty name or when none matches.
    virtual CategoryEntry* FindByName(const char* name) const;
    // The entry at the index (taken modulo 65536); null when beyond 15 or
    // empty.
    virtual CategoryEntry* EntryAt(int32_t index) const;
    virtual CategoryEntry* First();
    virtual CategoryEntry* Next();
    // The lowest empty index from 1 to 15 (index 0 is never handed out),
    // or -1.
    virtual int32_t FirstFreeIndex() const;
    virtual void MarkAllEdited();
    // Insert; on success the table is marked changed.
    virtual int32_t Add(CategoryEntry& entry);
    // Puts a copy at the index (modulo 65536), releasing what was there;
    // kResultBadIndex beyond 15, kResultNoMemory out of memory.
    virtual int32_t ReplaceAt(int32_t index, const CategoryEntry& entry);
    // SetName on the entry at the index: kResultBadIndex beyond 15, kCategoryNoEntry for an
    // empty index, else 0 (a cut name is not reported).
    virtual int32_t SetNameAt(int32_t index, const char* text);
    // kResultBadIndex beyond 15 or empty; marks the table changed.
    virtual int32_t DeleteAt(int32_t index);
    // The first entry with the id; kResultNotFound when none; marks the table changed.
    virtual int32_t DeleteById(int32_t id);
    // The first entry whose name equals `name` exactly; kResultEmptyName for a null or
    // empty name, kResultNotFound when none; marks the table changed.
    virtual int32_t DeleteByName(const char* name);
    virtual int32_t IsChanged() const;
    virtual void SetChanged(int32_t flag);
    // 1 when every index is empty in both or holds equal entries in both.
    virtual int32_t Equals(const CategoryTable& other) const;
    // Releases every entry; the changed flag stays.
    virtual void Clear();
    // Places a copy of the entry. An entry with index -1 takes the first
    // free index and is marked edited; its file name is made from its name.
    // kCategoryNoRoom when the table is full, no index is free, the entry has id -1
    // (the table hands out no ids) or its index is already occupied; kCategoryIdExists
    // when another entry has its id; kResultBadIndex for an index beyond 15; kResultNoMemory out
    // of memory. The entry passed in keeps the index and file name it got.
    virtual int32_t Insert(CategoryEntry& entry);
    // -1: the table hands out no new ids.
    virtual int32_t NewId();
    virtual uint16_t SwapBytes16(uint16_t value) const;
    // Copies `name` into `output` (capacity *capacity, at most capacity - 1
    // bytes and a terminator) with every byte of " * + , . / : ; < = > ? [
    // \ ] ^ | turned into '_'. kResultEmptyName for a null or empty name, kResultNoBlock for a
    // null output or capacity or a capacity below 1; *capacity is left
    // alone.
    virtual int32_t MakeFileName(const char* name, char* output, const int32_t* capacity) const;

    // The last id the loaded block recorded as handed out (byte 274).
    uint8_t LastHandedOutId() const { return lastHandedOutId; }

private:
    // The slot of an index taken modulo 65536, or -1 beyond 15.
    static int32_t Slot(int32_t index);
    void Release(int32_t slot);

    const Platform* platform_;
    int32_t cursor;
    int32_t count;
    CategoryEntry* entries[kCategoryCount];
    int32_t changed;
    uint8_t lastHandedOutId;
};

}  // namespace zov
