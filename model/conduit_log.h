// ConduitLog: turns the failures and notable events of a synchronization
// run into entries of the user's HotSync log. One per RecordSyncer; the
// stores borrow it and never free it.
//
// Each reporting operation loads its message from the string table, formats
// it with the values it is given (see model/message_format.h: a digit after
// '%' is a minimum width, error codes in "Error Code %s" messages are the
// HexText of the code) and adds one entry with the operation's activity
// code. Side arguments are 1 for the handheld ("remote"), anything else for
// the desktop ("local"); flag arguments test nonzero. Texts the callers pass
// in (record descriptions, category and database names, plain lines) are
// values, never formats. No operation returns an error to its caller.
#pragma once

#include <cstdint>

#include "platform/hotsync_log.h"  // the activity codes
#include "platform/platform.h"

namespace zov {

class SyncRecord;

class ConduitLog {
public:
    // `conduitName` is copied (at most 127 characters). Short database
    // descriptions unless SetDetailedDescriptions says otherwise. Entries go
    // to the platform's HotSync log (none without one), messages come from
    // its resources.
    ConduitLog(const Platform& platform, void* moduleInstance, const char* conduitName);
    // Keeps a pointer to `platform`: a temporary one would dangle.
    ConduitLog(const Platform&&, void*, const char*) = delete;
    virtual ~ConduitLog();

    ConduitLog(const ConduitLog&) = delete;
    ConduitLog& operator=(const ConduitLog&) = delete;

    // The mapped errors: the header line when due, then the message MapError
    // gives for the code. For "Fatal Error %l." the code is the only value
    // and shows as HexText. Otherwise ReportErrorWithArgs formats the
    // message with its two values and ReportError adds it as loaded.
    virtual void ReportErrorWithArgs(int32_t error, int32_t first, int32_t second);
    virtual void ReportError(int32_t error);
    // The start of a run: three entries with empty text, activities 19, 20
    // and 19, without the header line.
    virtual void MarkSyncStart();
    // The end of a run: the conduit name, activity 21 when `failed` is
    // nonzero, else 20.
    virtual void LogConduitEnd(int32_t failed);
    // A mapped error about a record; a message other than the fatal one is
    // formatted with the record's description, and with `organizerFull`
    // set it is followed by the "may be full" line.
    virtual void ReportRecordError(int32_t error, const SyncRecord* record, int32_t organizerFull);
    // When the HotSync log's state value is 0: "-- " and the conduit name,
    // activity -1. Otherwise nothing.
    virtual void WriteHeaderOnce();
    virtual void ReportAddFailed(int32_t error, const SyncRecord* record, int32_t handheld);
    virtual void ReportReadFailed(int32_t error, const SyncRecord* record, int32_t handheld);
    virtual void ReportCreateFailed(int32_t error, const char* description, int32_t handheld);
    virtual void ReportPurgeFailed(int32_t error, int32_t side);
    virtual void ReportSaveFailed(int32_t error);
    virtual void ReportCloseFailed(int32_t error, int32_t side);
    virtual void ReportClearFlagsFailed(int32_t error, int32_t side);
    virtual void ReportDoubleModify(const SyncRecord* record);
    virtual void ReportModifyDelete(const SyncRecord* record);
    virtual void ReportCategoryDeleted(const char* name, int32_t side);
    virtual void ReportCategoryMoveFailed(const char* name, int32_t side);
    virtual void ReportTooManyCategories(const char* name, int32_t side);
    // Writes the description of a database into `output` (`capacity`
    // bytes, cut to fit) and returns its length; no entry. The long form
    // (name, creator as hexadecimal, type, flags, version) when detailed
    // descriptions are on, else name and creator.
    virtual int32_t DescribeDatabase(char* output, int32_t capacity, const char* name, uint32_t creator,
                                     uint32_t type, uint32_t flags, uint32_t version);
    // The header line when due, then the caller's text unchanged: activity
    // -1 for AddText, 22 for AddWarning.
    virtual void AddText(const char* text);
    virtual void AddWarning(const char* text);
    // The record's description into recordText (empty when it cannot be
    // described); the record's result, kResultNoDestination for a null record.
    virtual int32_t DescribeRecord(const SyncRecord* record);
    // Message `id` into messageBuffer; the number of characters loaded.
    virtual int32_t LoadMessage(uint32_t id);
    // The message id and activity code for an error code: "Fatal Error" and
    // -1 for every code.
    virtual int32_t MapError(int32_t error, int32_t* activity);
    virtual int32_t MapError(int32_t error, int32_t& activity);
    // The value in lowercase hexadecimal without prefix or leading zeros,
    // in hexBuffer.
    virtual const char* HexText(uint32_t value);

    const char* ConduitName() const { return conduitName; }
    int16_t DetailedDescriptions() const { return detailedDescriptions; }
    void SetDetailedDescriptions(int16_t detailed) { detailedDescriptions = detailed; }

protected:
    void* moduleInstance;
    char recordText[256];
    char hexBuffer[16];
    char messageBuffer[512];
    char conduitName[128];
    int16_t detailedDescriptions;

private:
    // Every entry of the log goes out through the HotSync log's add entry.
    void Add(const char* text, int32_t activity);

    const Platform* platform_;

    // How a mapped error other than the fatal one is formatted.
    enum MappedForm { kMappedWithArgs, kMappedAsLoaded, kMappedAboutRecord };
    // The mapped-error steps shared by the three mapped-error operations.
    void ReportMapped(int32_t error, MappedForm form, const SyncRecord* record, int32_t first, int32_t second,
                      int32_t organizerFull);
    // Loads message `id`, formats it with the record's description and the
    // error code (shown as a number) and adds it.
    void ReportAboutRecord(uint32_t id, int32_t activity, int32_t error, const SyncRecord* record);
    // Loads message `id`, formats it with one text value and adds it.
    void ReportWithText(uint32_t id, int32_t activity, const char* value);
};

}  // namespace zov
