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
    int32_t ReadRecordByIndex(RecordDescriptor* record) override { return target_->ReadRecordByIndex(record); }
    int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return target_->ReadAppInfoBlock(handle, block);
    }
    int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return target_->WriteAppInfoBlock(handle, block);
    }
    int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) override {
        return target_->GetDBRecordCount(handle, count);
    }
    uint16_t HHToHostWord(uint16_t value) override { return target_->HHToHostWord(value); }
    uint32_t HHToHostDWord(uint32_t value) override { return target_->HHToHostDWord(value); }
    uint32_t HostToHHDWord(uint32_t value) override { return target_->HostToHHDWord(value); }

private:
    SyncManager* target_;
};

}  // namespace zov
