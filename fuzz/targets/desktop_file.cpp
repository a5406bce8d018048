#include <cstring>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "model/sync_record.h"
#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/platform.h"
#include "stores/desktop_file_layout.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_file_writer.h"
#include "stores/desktop_store.h"
#include "stores/store_results.h"

namespace zov {
namespace fuzz {

namespace {

// The records agree in everything the file keeps of them after a save:
// id, category, bytes and the private flag (status bits are not saved).
std::string CompareRecords(const DesktopFileContents& a, const DesktopFileContents& b) {
    if (a.records.size() != b.records.size()) return "the rewritten file holds another number of records";
    for (size_t i = 0; i < a.records.size(); ++i) {
        const SyncRecord& x = a.records[i];
        const SyncRecord& y = b.records[i];
        if (x.GetId() != y.GetId() || x.Compare(y) != 0) return "record " + std::to_string(i) + " changed on rewrite";
        if (y.HasStatus()) return "a rewritten record kept status bits";
    }
    return "";
}

// Length-prefixed strings read from the start of the input until a read
// fails: each arrives terminated within the capacity it was given.
std::string CheckStrings(const uint8_t* data, size_t size) {
    DesktopFileReader reader(data, size);
    char destination[65];
    for (int i = 0; i < 64; ++i) {
        int32_t capacity = 64;
        const int32_t result = reader.ReadString(destination, &capacity);
        if (result == kResultBufferTooSmall) {
            if (capacity <= 64) return "ReadString refused a string that fits";
            return "";
        }
        if (result != 0) return "";
        if (std::strlen(destination) > static_cast<size_t>(capacity)) return "a string longer than its length";
    }
    return "";
}

// The image as a desktop file through the store: its load gives the
// reader's result and records, and a store that loaded completely and is
// saved writes what the writer makes of the same contents, records marked
// added without their ids (the store loads them as new; `contents` is
// changed so).
std::string CheckStoreLoad(const uint8_t* data, size_t size, int32_t expected, DesktopFileContents& contents) {
    for (SyncRecord& record : contents.records)
        if (record.IsAdded()) record.SetId(0);
    MemoryFileSystem files;
    Platform platform = DefaultPlatform();
    platform.files = &files;
    if (!ReplaceWholeFile(files, "C:\\Fuzz.DAT", std::string(reinterpret_cast<const char*>(data), size)))
        return "the file layer in memory refused the image";
    std::vector<uint8_t> written;
    const int32_t writable = expected == 0 ? WriteDesktopFile(contents, &written) : -1;
    {
        DesktopStore store(platform, nullptr, 3, "Fuzz", "Fuzz.DAT", "C:\\", 0);
        if (store.OpenForSync() != 0) return "the store could not open the file";
        if (store.LoadForSync() != expected) return "the store loaded with another result than the reader";
        uint32_t count = 0;
        if (store.GetRecordCount(&count) != 0 || count != contents.records.size())
            return "the store holds another number of records than the reader read";
        if (expected != 0) return "";
        store.SetDirty(1);
        const int32_t saved = store.FinishSync();
        if ((saved == 0) != (writable == 0)) return "the store's save and the writer disagree";
        if (saved != 0) return "";
    }
    std::string bytes;
    if (!ReadWholeFile(files, "C:\\Fuzz.DAT", &bytes)) return "the saved file cannot be read";
    if (bytes != std::string(written.begin(), written.end())) return "the store saved other bytes than the writer";
    return "";
}

}  // namespace

std::string DesktopFileInput(const uint8_t* data, size_t size) {
    const Platform platform = DefaultPlatform();
    DesktopFileContents contents;
    const int32_t result = ReadDesktopFile(platform, data, size, &contents);
    if (!IsDesktopLoadResult(result)) return "load gave " + std::to_string(result);
    const int32_t announced = contents.header.RecordCount();
    if (announced >= 0 && contents.records.size() > static_cast<size_t>(announced))
        return "more records than the header announced";
    if (result == 0 && size > 0 && contents.records.size() != static_cast<size_t>(announced))
        return "a complete load with another number of records";

    // What loads can be saved, and the saved file loads to the same
    // records and saves to the same bytes.
    if (result == 0) {
        std::vector<uint8_t> written;
        int32_t saved = WriteDesktopFile(contents, &written);
        if (saved != 0) return "a loaded file cannot be written: " + std::to_string(saved);
        DesktopFileContents reloaded;
        const int32_t again = ReadDesktopFile(platform, written.data(), written.size(), &reloaded);
        if (again != 0) return "a written file does not load: " + std::to_string(again);
        std::string failure = CompareRecords(contents, reloaded);
        if (!failure.empty()) return failure;
        std::vector<uint8_t> rewritten;
        saved = WriteDesktopFile(reloaded, &rewritten);
        if (saved != 0 || rewritten != written) return "the written file does not round-trip";
    }
    const std::string stored = CheckStoreLoad(data, size, result, contents);
    if (!stored.empty()) return stored;
    return CheckStrings(data, size);
}

}  // namespace fuzz
}  // namespace zov
