// SyncManagerWrapper: a SyncManager that forwards every operation to
// another one. Decorators derive from it and override only what they change,
// so that an operation added to the interface needs forwarding in one place.
#pragma once

#include "platform/sync_manager.h"

namespace zov {

class SyncManagerWrapper : public SyncManager {
public:
    // `target` is not owned and must outlive the wrapper.
    explicit SyncManagerWrapper(SyncManager* target) : target_(target) {}

    SyncManager* Target() const { return target_; }

    int32_t OpenLink(uint32_t* link) override { return target_->OpenLink(link); }
    int32_t CloseLink(uint32_t link) override { return target_->CloseLink(link); }
    int32_t OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) override {
        return target_->OpenDatabase(name, card, handle, mode);
    }
    int32_t CreateDatabase(CreateDescriptor* create) override { return target_->CreateDatabase(create); }
    int32_t CloseDatabase(uint8_t handle) override { return target_->CloseDatabase(handle); }
    int32_t DeleteDatabase(const char* name, uint8_t card) override { return target_->DeleteDatabase(name, card); }
    int32_t WriteRecord(RecordDescriptor* record) override { return target_->WriteRecord(record); }
    int32_t DeleteRecord(RecordDescriptor* record) override { return target_->DeleteRecord(record); }
    int32_t ReadRecordById(RecordDescriptor* record) override { return target_->ReadRecordById(record); }
    int32_t ReadRecordByIndex(RecordDescriptor* record) override { return target_->ReadRecordByIndex(record); }
    int32_t ReadNextModifiedRecord(RecordDescriptor* record) override {
        return target_->ReadNextModifiedRecord(record);
    }
    int32_t ReadNextRecInCategory(RecordDescriptor* record) override {
        return target_->ReadNextRecInCategory(record);
    }
    int32_t ClearStatusFlags(uint8_t handle) override { return target_->ClearStatusFlags(handle); }
    int32_t PurgeDeletedRecords(uint8_t handle) override { return target_->PurgeDeletedRecords(handle); }
    int32_t ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) override {
        return target_->ChangeCategory(handle, from, to);
    }
    int32_t PurgeAllRecsInCategory(uint8_t handle, int16_t category) override {
        return target_->PurgeAllRecsInCategory(handle, category);
    }
    int32_t WriteResourceRecord(RecordDescriptor* resource) override {
        return target_->WriteResourceRecord(resource);
    }
    int32_t DeleteResourceRec(RecordDescriptor* resource) override { return target_->DeleteResourceRec(resource); }
    int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return target_->ReadAppInfoBlock(handle, block);
    }
    int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return target_->WriteAppInfoBlock(handle, block);
    }
    int32_t ReadDBSortInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return target_->ReadDBSortInfoBlock(handle, block);
    }
    int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) override {
        return target_->GetDBRecordCount(handle, count);
    }
    int32_t ReadPositionXMap(PositionMapRequest* request) override { return target_->ReadPositionXMap(request); }
    int32_t ReadSystemInfo(SystemInfo* info) override { return target_->ReadSystemInfo(info); }
    uint16_t HHToHostWord(uint16_t value) override { return target_->HHToHostWord(value); }
    uint32_t HHToHostDWord(uint32_t value) override { return target_->HHToHostDWord(value); }
    uint32_t HostToHHDWord(uint32_t value) override { return target_->HostToHHDWord(value); }

private:
    SyncManager* target_;
};

}  // namespace zov
