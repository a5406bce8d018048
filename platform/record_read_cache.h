// RecordReadCache: a read-through cache of record reads by index, in front
// of the Sync Manager, for databases opened read-only. A decorator: a run
// wraps its platform's Sync Manager in one and hands the cache down as the
// Sync Manager of its Platform.
//
// A reader that reads a database's records more than once gets a copy from
// the second read on: each record crosses the link to the handheld at most
// twice per run. A record read once is not copied, so a reader that makes
// a single pass (the report's) pays nothing for the cache but a bit per
// record. What a caller sees is what the handheld answered: the same bytes
// and the same descriptor fields.
//
// - Only successful reads are kept; a failed read is never cached, so a
//   record that cannot be read fails again on the next pass.
// - Entries are keyed by database handle and record index, only for handles
//   opened without write access, and dropped when that database is closed.
//   Every call that changes what a read answers drops everything: creating
//   or deleting a database, writing or deleting a record or a resource,
//   writing the application-information block, clearing the status flags,
//   purging deleted records, moving or purging a category; and so does
//   closing the link. The other reads (by id, the two walks, the blocks, the
//   position map, the system information) always go to the handheld.
// - Memory is bounded by bytes (record data plus a fixed charge per entry).
//   Once the bound is reached the cache keeps what it has and sends further
//   reads to the handheld each time; it never evicts, since an evicting
//   cache smaller than the database would miss on every pass.
// - A cached read is served only to a request that the original read would
//   have answered with the same bytes: the same buffer capacity, or one
//   large enough for the whole record when the original got all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <vector>

#include "platform/byte_blocks.h"
#include "platform/sync_manager_wrapper.h"

namespace zov {

class RecordReadCache : public SyncManagerWrapper {
public:
    // Far above a diary of several years: 65535 records of up to a few
    // hundred bytes each.
    static constexpr size_t kDefaultByteLimit = 64u * 1024u * 1024u;
    // The memory an entry is charged beside its record bytes.
    static constexpr size_t kEntryCharge = 64;

    explicit RecordReadCache(SyncManager* target, size_t byteLimit = kDefaultByteLimit);
    ~RecordReadCache() override;

    int32_t CloseLink(uint32_t link) override;
    int32_t OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) override;
    int32_t CreateDatabase(CreateDescriptor* create) override;
    int32_t CloseDatabase(uint8_t handle) override;
    int32_t DeleteDatabase(const char* name, uint8_t card) override;
    int32_t WriteRecord(RecordDescriptor* record) override;
    int32_t DeleteRecord(RecordDescriptor* record) override;
    int32_t ReadRecordByIndex(RecordDescriptor* record) override;
    int32_t ClearStatusFlags(uint8_t handle) override;
    int32_t PurgeDeletedRecords(uint8_t handle) override;
    int32_t ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) override;
    int32_t PurgeAllRecsInCategory(uint8_t handle, int16_t category) override;
    int32_t WriteResourceRecord(RecordDescriptor* resource) override;
    int32_t DeleteResourceRec(RecordDescriptor* resource) override;
    int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) override;

    // What the cache holds now (for tests and benchmarks).
    size_t BytesHeld() const { return bytesHeld_; }
    size_t EntryCount() const;
    uint32_t Hits() const { return hits_; }

private:
    struct Entry {
        bool present = false;
        RecordDescriptor descriptor;  // as the handheld left it; data unset
        uint16_t requestedCapacity = 0;
        uint16_t size = 0;              // the bytes kept
        const uint8_t* bytes = nullptr;  // in one of the handle's blocks
    };
    // By record index; grown as records are read. The records' bytes are
    // kept one after the other in blocks, so that caching a record costs no
    // allocation of its own.
    static constexpr size_t kBlockSize = 256u * 1024u;  // above the largest record
    struct HandleEntries {
        // The indexes read once, successfully, without being kept: a bit
        // each.
        std::vector<uint64_t> readOnce;
        std::vector<Entry> byIndex;
        size_t count = 0;
        ByteBlocks bytes{kBlockSize};
    };

    void DropHandle(uint8_t handle);
    void DropAll();
    static bool Serves(const Entry& entry, uint16_t capacity);
    void Remember(HandleEntries& entries, uint16_t index, uint16_t capacity, const RecordDescriptor& read);

    size_t byteLimit_;
    size_t bytesHeld_ = 0;
    uint32_t hits_ = 0;
    // By database handle; null for a handle not cached.
    std::array<std::unique_ptr<HandleEntries>, 256> handles_;
    // The handles with a table in handles_, so that dropping everything
    // costs nothing while no read-only database is open.
    std::vector<uint8_t> cachedHandles_;
};

}  // namespace zov
