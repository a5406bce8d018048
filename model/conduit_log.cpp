#include "model/conduit_log.h"

#include <cstdio>
#include <cstring>

#include "model/message_format.h"
#include "model/sync_record.h"
#include "platform/hotsync_log.h"
#include "platform/resources.h"
#include "resources/string_ids.h"

namespace zov {

namespace {
// Every entry is formatted into an area of this size.
constexpr size_t kEntrySize = 512;

// The message of a side: 1 is the handheld, any other value the desktop.
uint32_t BySide(int32_t side, uint32_t remote, uint32_t local) { return side == 1 ? remote : local; }
}  // namespace

ConduitLog::ConduitLog(const Platform& platform, void* instance, const char* name)
    : moduleInstance(instance), detailedDescriptions(0), platform_(&platform) {
    recordText[0] = '\0';
    hexBuffer[0] = '\0';
    messageBuffer[0] = '\0';
    conduitName[0] = '\0';
    if (name) {
        std::strncpy(conduitName, name, sizeof conduitName - 1);
        conduitName[sizeof conduitName - 1] = '\0';
    }
}

ConduitLog::~ConduitLog() = default;

void ConduitLog::Add(const char* text, int32_t activity) {
    if (platform_->log) platform_->log->AddEntry(text, activity);
}

void ConduitLog::ReportErrorWithArgs(int32_t error, int32_t first, int32_t second) {
    ReportMapped(error, kMappedWithArgs, nullptr, first, second, 0);
}

void ConduitLog::ReportError(int32_t error) { ReportMapped(error, kMappedAsLoaded, nullptr, 0, 0, 0); }

void ConduitLog::MarkSyncStart() {
    Add("", kActivityRunMarker);
    Add("", kActivityRunSucceeded);
    Add("", kActivityRunMarker);
}

void ConduitLog::LogConduitEnd(int32_t failed) {
    Add(conduitName, failed ? kActivityRunFailed : kActivityRunSucceeded);
}

void ConduitLog::ReportRecordError(int32_t error, const SyncRecord* record, int32_t organizerFull) {
    ReportMapped(error, kMappedAboutRecord, record, 0, 0, organizerFull);
}

void ConduitLog::ReportMapped(int32_t error, MappedForm form, const SyncRecord* record, int32_t first,
                              int32_t second, int32_t organizerFull) {
    WriteHeaderOnce();
    int32_t activity = kActivityPlain;
    const uint32_t id = static_cast<uint32_t>(MapError(error, &activity));
    if (LoadMessage(id) < 0) return;
    if (form == kMappedAboutRecord) DescribeRecord(record);
    char entry[kEntrySize];
    if (id == kStrFatalError) {
        // "Fatal Error %l." has no conversion letter: the code fills it in
        // the form every other message shows codes in, lowercase hex.
        const MessageArg code = MessageArg::Hex(static_cast<uint32_t>(error));
        FormatMessageText(entry, sizeof entry, messageBuffer, &code, 1);
    } else if (form == kMappedAboutRecord) {
        const MessageArg description = MessageArg::Text(recordText);
        FormatMessageText(entry, sizeof entry, messageBuffer, &description, 1);
    } else if (form == kMappedWithArgs) {
        const MessageArg values[] = {MessageArg::Signed(first), MessageArg::Signed(second)};
        FormatMessageText(entry, sizeof entry, messageBuffer, values, 2);
    } else {
        std::snprintf(entry, sizeof entry, "%s", messageBuffer);
    }
    Add(entry, activity);
    if (form == kMappedAboutRecord && id != kStrFatalError && organizerFull) {
        LoadMessage(kStrOrganizerFull);
        Add(messageBuffer, kActivityPlain);
    }
}

void ConduitLog::WriteHeaderOnce() {
    HotSyncLog* log = platform_->log;
    if (!log || log->GetState() != 0) return;
    std::snprintf(messageBuffer, sizeof messageBuffer, "-- %s", conduitName);
    Add(messageBuffer, kActivityPlain);
}

void ConduitLog::ReportAboutRecord(uint32_t id, int32_t activity, int32_t error, const SyncRecord* record) {
    DescribeRecord(record);
    LoadMessage(id);
    const MessageArg values[] = {MessageArg::Text(recordText), MessageArg::Unsigned(static_cast<uint32_t>(error))};
    char entry[kEntrySize];
    FormatMessageText(entry, sizeof entry, messageBuffer, values, 2);
    Add(entry, activity);
}

void ConduitLog::ReportWithText(uint32_t id, int32_t activity, const char* value) {
    LoadMessage(id);
    const MessageArg text = MessageArg::Text(value);
    char entry[kEntrySize];
    FormatMessageText(entry, sizeof entry, messageBuffer, &text, 1);
    Add(entry, activity);
}

void ConduitLog::ReportAddFailed(int32_t error, const SyncRecord* record, int32_t handheld) {
    WriteHeaderOnce();
    if (handheld) ReportAboutRecord(kStrRemoteAddFailed, kActivityRemoteAddFailed, error, record);
    else ReportAboutRecord(kStrLocalAddFailed, kActivityLocalAddFailed, error, record);
}

void ConduitLog::ReportReadFailed(int32_t error, const SyncRecord* record, int32_t handheld) {
    WriteHeaderOnce();
    if (handheld) ReportAboutRecord(kStrRemoteReadFailed, kActivityRemoteReadFailed, error, record);
    else ReportAboutRecord(kStrLocalReadFailed, kActivityPlain, error, record);
}

void ConduitLog::ReportCreateFailed(int32_t error, const char* description, int32_t handheld) {
    WriteHeaderOnce();
    LoadMessage(handheld ? kStrRemoteCreateFailed : kStrLocalCreateFailed);
    const MessageArg values[] = {MessageArg::Text(description), MessageArg::Unsigned(static_cast<uint32_t>(error))};
    char entry[kEntrySize];
    FormatMessageText(entry, sizeof entry, messageBuffer, values, 2);
    Add(entry, kActivityPlain);
}

void ConduitLog::ReportPurgeFailed(int32_t error, int32_t side) {
    ReportWithText(BySide(side, kStrRemotePurgeFailed, kStrLocalPurgeFailed),
                   side == 1 ? kActivityRemotePurgeFailed : kActivityFailure, HexText(static_cast<uint32_t>(error)));
}

void ConduitLog::ReportSaveFailed(int32_t error) {
    ReportWithText(kStrLocalSaveFailed, kActivityLocalSaveFailed, HexText(static_cast<uint32_t>(error)));
}

void ConduitLog::ReportCloseFailed(int32_t error, int32_t side) {
    ReportWithText(BySide(side, kStrRemoteCloseFailed, kStrLocalCloseFailed),
                   side == 1 ? kActivityFailure : kActivityLocalSaveFailed, HexText(static_cast<uint32_t>(error)));
}

void ConduitLog::ReportClearFlagsFailed(int32_t error, int32_t side) {
    ReportWithText(BySide(side, kStrRemoteClearFlagsFailed, kStrLocalClearFlagsFailed),
                   side == 1 ? kActivityRemoteClearFlagsFailed : kActivityFailure,
                   HexText(static_cast<uint32_t>(error)));
}

void ConduitLog::ReportDoubleModify(const SyncRecord* record) {
    DescribeRecord(record);
    ReportWithText(kStrDoubleModify, kActivityDoubleModify, recordText);
}

void ConduitLog::ReportModifyDelete(const SyncRecord* record) {
    DescribeRecord(record);
    ReportWithText(kStrModifyDelete, kActivityModifyDelete, recordText);
}

void ConduitLog::ReportCategoryDeleted(const char* name, int32_t side) {
    ReportWithText(BySide(side, kStrRemoteCategoryDeleted, kStrLocalCategoryDeleted), kActivityCategoryDeleted,
                   name);
}

void ConduitLog::ReportCategoryMoveFailed(const char* name, int32_t side) {
    ReportWithText(BySide(side, kStrRemoteMoveFailed, kStrLocalMoveFailed), kActivityCategoryMoveFailed, name);
}

void ConduitLog::ReportTooManyCategories(const char* name, int32_t side) {
    ReportWithText(BySide(side, kStrRemoteTooManyCategories, kStrLocalTooManyCategories),
                   kActivityTooManyCategories, name);
}

int32_t ConduitLog::DescribeDatabase(char* output, int32_t capacity, const char* name, uint32_t creator,
                                     uint32_t type, uint32_t flags, uint32_t version) {
    if (!output || capacity < 1) return 0;
    char creatorText[16];
    std::snprintf(creatorText, sizeof creatorText, "%lx", static_cast<unsigned long>(creator));
    if (detailedDescriptions) {
        LoadMessage(kStrDatabaseLong);
        const MessageArg values[] = {
            MessageArg::Text(name),
            MessageArg::Text(creatorText),
            MessageArg::Unsigned(type),
            MessageArg::Signed(static_cast<int32_t>(flags & 0xFFFF)),
            MessageArg::Signed(static_cast<int32_t>(version & 0xFFFF)),
        };
        return FormatMessageText(output, static_cast<size_t>(capacity), messageBuffer, values, 5);
    }
    LoadMessage(kStrDatabaseShort);
    const MessageArg values[] = {MessageArg::Text(name), MessageArg::Text(creatorText)};
    return FormatMessageText(output, static_cast<size_t>(capacity), messageBuffer, values, 2);
}

void ConduitLog::AddText(const char* text) {
    WriteHeaderOnce();
    Add(text ? text : "", kActivityPlain);
}

void ConduitLog::AddWarning(const char* text) {
    WriteHeaderOnce();
    Add(text ? text : "", kActivityFailure);
}

int32_t ConduitLog::DescribeRecord(const SyncRecord* record) {
    // Never let an earlier record's description stand for this one.
    recordText[0] = '\0';
    if (!record) return kResultNoDestination;
    int32_t capacity = static_cast<int32_t>(sizeof recordText);
    return record->Describe(recordText, &capacity);
}

int32_t ConduitLog::LoadMessage(uint32_t id) {
    messageBuffer[0] = '\0';
    return platform_->resources->LoadString(id, messageBuffer, static_cast<int>(sizeof messageBuffer));
}

int32_t ConduitLog::MapError(int32_t, int32_t* activity) {
    if (activity) *activity = kActivityPlain;
    return static_cast<int32_t>(kStrFatalError);
}

int32_t ConduitLog::MapError(int32_t error, int32_t& activity) { return MapError(error, &activity); }

const char* ConduitLog::HexText(uint32_t value) {
    std::snprintf(hexBuffer, sizeof hexBuffer, "%lx", static_cast<unsigned long>(value));
    return hexBuffer;
}

}  // namespace zov
