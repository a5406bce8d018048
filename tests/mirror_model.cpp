#include "tests/mirror_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "handheld/pdb_file.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "model/sync_record.h"
#include "platform/byte_order.h"
#include "platform/fault_files.h"
#include "platform/files.h"
#include "platform/host_records.h"
#include "platform/memory_files.h"
#include "platform/platform.h"
#include "stores/desktop_file_layout.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_file_writer.h"
#include "sync/record_syncer.h"
#include "tests/memo_database.h"

namespace zov::test {

uint32_t SeededChoices::Below(uint32_t n) {
    // splitmix64: cheap, and every seed gives a well-mixed sequence.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return n == 0 ? 0 : static_cast<uint32_t>(z % n);
}

uint32_t ByteChoices::Below(uint32_t n) {
    if (n <= 1) return 0;
    uint32_t value = 0;
    for (uint64_t range = 1; range < n && at_ < size_; range <<= 8) value = (value << 8) | data_[at_++];
    return value % n;
}

void MirrorTotals::Add(const MirrorTotals& other) {
    histories += other.histories;
    runs += other.runs;
    successfulRuns += other.successfulRuns;
    failedRuns += other.failedRuns;
    cutOffRuns += other.cutOffRuns;
    extraCopies += other.extraCopies;
}

namespace {

constexpr uint32_t kClock = 0xC1000000;
constexpr int32_t kInjectedFailure = handheld::kSimErrIo;
constexpr char kHandheldFolder[] = "handheld";
constexpr char kLocalName[] = "Memo.DAT";
// At most this many named categories on a side, Unfiled included.
constexpr int kMostCategories = 6;

// A killed process: from the cut on, every file operation fails and
// changes nothing; what was written before stays.
class CutOffFiles : public FileSystem {
public:
    explicit CutOffFiles(FileSystem* target) : target_(target) {}

    // The `at`th operation from now on, and every later one, fails;
    // `onCut` is told when the cut comes from here. With `countSyncs` the
    // syncs count as operations (for a power cut, which they survive).
    void CutAt(int at, std::function<void()> onCut, bool countSyncs = false) {
        countdown_ = at;
        onCut_ = std::move(onCut);
        countSyncs_ = countSyncs;
    }
    // The cut comes from elsewhere (the handheld): asked before every
    // operation.
    void CutWhen(std::function<bool()> cut) { cutWhen_ = std::move(cut); }
    void Clear() {
        countdown_ = 0;
        countSyncs_ = false;
        dead_ = false;
        onCut_ = nullptr;
        cutWhen_ = nullptr;
    }
    bool WasCut() const { return dead_; }

    // Counts an operation: true when it must fail. A sync changes nothing
    // a killed process leaves behind, so it is no place to cut it and is
    // counted only towards a power cut.
    bool Dead(bool isSync = false) {
        if (dead_ || (isSync && !countSyncs_)) return dead_;
        if (cutWhen_ && cutWhen_()) dead_ = true;
        if (countdown_ > 0 && --countdown_ == 0) {
            dead_ = true;
            if (onCut_) onCut_();
        }
        return dead_;
    }

    std::string MapPath(const char* path) override { return target_->MapPath(path); }
    bool FileExists(const char* path) override { return !Dead() && target_->FileExists(path); }
    bool FolderExists(const char* path) override { return !Dead() && target_->FolderExists(path); }
    std::unique_ptr<BinaryFile> Open(const char* path, OpenMode mode) override {
        return Dead() ? nullptr : Wrap(target_->Open(path, mode));
    }
    std::unique_ptr<BinaryFile> OpenShared(const char* path, TextMode mode) override {
        return Dead() ? nullptr : Wrap(target_->OpenShared(path, mode));
    }
    std::unique_ptr<BinaryFile> CreateTemporary(const char* destination, std::string* temporaryPath) override {
        return Dead() ? nullptr : Wrap(target_->CreateTemporary(destination, temporaryPath));
    }
    bool Rename(const char* from, const char* to, bool replace) override {
        return !Dead() && target_->Rename(from, to, replace);
    }
    bool CopyFile(const char* source, const char* destination, bool failIfExists) override {
        return !Dead() && CopyThroughTemporary(source, destination, failIfExists);
    }
    bool RemoveFile(const char* path) override { return !Dead() && target_->RemoveFile(path); }
    bool CreateFolder(const char* path) override { return !Dead() && target_->CreateFolder(path); }
    bool ListFolder(const char* path, std::vector<std::string>* names) override {
        return !Dead() && target_->ListFolder(path, names);
    }
    bool SyncFolder(const char* path) override { return !Dead(true) && target_->SyncFolder(path); }
    bool IsLeftover(const char* path) override { return !Dead() && target_->IsLeftover(path); }
    std::unique_ptr<FileLock> LockFile(const char* path, LockWait wait) override {
        return Dead() ? nullptr : target_->LockFile(path, wait);
    }

private:
    class File : public BinaryFile {
    public:
        File(CutOffFiles* owner, std::unique_ptr<BinaryFile> file) : owner_(owner), file_(std::move(file)) {}
        bool Read(void* buffer, size_t count, size_t* read) override {
            return !owner_->Dead() && file_->Read(buffer, count, read);
        }
        bool Write(const void* data, size_t count) override { return !owner_->Dead() && file_->Write(data, count); }
        bool Seek(uint64_t offset) override { return !owner_->Dead() && file_->Seek(offset); }
        bool Size(uint64_t* size) override { return !owner_->Dead() && file_->Size(size); }
        bool Sync() override { return !owner_->Dead(true) && file_->Sync(); }
        bool Close() override { return !owner_->Dead() && file_->Close(); }

    private:
        CutOffFiles* owner_;
        std::unique_ptr<BinaryFile> file_;
    };

    std::unique_ptr<BinaryFile> Wrap(std::unique_ptr<BinaryFile> file) {
        if (!file) return nullptr;
        return std::make_unique<File>(this, std::move(file));
    }

    FileSystem* target_;
    int countdown_ = 0;
    bool countSyncs_ = false;
    bool dead_ = false;
    std::function<void()> onCut_;
    std::function<bool()> cutWhen_;
};

// One side's view of a record since the last successful run.
struct SideState {
    bool present = false;
    uint32_t id = 0;  // 0: a desktop record the handheld has not numbered yet
    std::string data;
    int category = 0;
    bool secret = false;
    bool touched = false;        // an edit reached it since the last successful run
    bool recategorized = false;  // sent to Unfiled by a deleted category
    bool deleted = false;
    bool archive = false;  // deleted with the archive request

    bool Live() const { return present && !deleted; }
};

// A record as the user sees it: the version both sides agreed on at the
// last successful run (empty for a new one) and each side's since.
struct Logical {
    int number = 0;
    std::string base;
    int baseCategory = 0;
    bool baseSecret = false;
    SideState hh;
    SideState pc;
    // A failed copy toward this side may or may not have replaced the
    // side's archive request: both readings hold until a run succeeds.
    bool hhArchiveMaybeGone = false;
    bool pcArchiveMaybeGone = false;
    SideState& Side(MirrorSide side) { return side == MirrorSide::kHandheld ? hh : pc; }
    const SideState& Side(MirrorSide side) const { return side == MirrorSide::kHandheld ? hh : pc; }
    // The side holds another version than the agreed one: new, edited,
    // moved, made private or public. With `touchedIsChange` a record the
    // side touched counts as well, even when it ends as it was, and so does
    // one that a deleted category sent to Unfiled.
    bool Changed(MirrorSide side, bool touchedIsChange) const {
        const SideState& s = Side(side);
        if (!s.present) return false;
        if (base.empty() || s.data != base || s.secret != baseSecret) return true;
        if (touchedIsChange) return s.touched || s.category != baseCategory;
        return s.category != baseCategory && !s.recategorized;
    }
};

struct LiveRecord {
    uint32_t id;
    std::string data;
    int category;
    bool secret;
    bool operator<(const LiveRecord& o) const {
        return std::tie(id, data, category, secret) < std::tie(o.id, o.data, o.category, o.secret);
    }
    bool operator==(const LiveRecord& o) const {
        return id == o.id && data == o.data && category == o.category && secret == o.secret;
    }
};

std::string Describe(const LiveRecord& r) {
    return std::to_string(r.id) + " \"" + r.data + "\" c" + std::to_string(r.category) + (r.secret ? " private" : "");
}

const char* SideName(MirrorSide side) { return side == MirrorSide::kHandheld ? "handheld" : "desktop"; }

const char* TypeName(int32_t type) {
    switch (type) {
        case kFastSync: return "fast";
        case kSlowSync: return "slow";
        case kCopyToDesktop: return "copy to desktop";
        case kCopyToHandheld: return "copy to handheld";
        default: return "other";
    }
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The desktop file's attribute bits of a record read from it.
uint16_t DesktopAttributes(const SyncRecord& record) {
    uint16_t attributes = 0;
    if (record.IsModified()) attributes |= kDesktopModified;
    if (record.IsDeleted()) attributes |= kDesktopDeleted;
    if (record.IsArchived()) attributes |= kDesktopArchived;
    if (record.IsAdded()) attributes |= kDesktopAdded;
    if (record.IsPrivate()) attributes |= kDesktopPrivate;
    return attributes;
}

std::string CategoryName(const uint8_t* block, int index) {
    const char* name = reinterpret_cast<const char*>(block + 2 + 16 * index);
    return std::string(name, std::find(name, name + 16, '\0'));
}

}  // namespace

struct MirrorDatabase {
    std::string name;    // the handheld database
    std::string prefix;  // of every record's data
    std::string folder;  // its desktop folder
    std::vector<Logical> records;
    // Versions the rules discarded; versions to be in exactly one archive
    // file (for good); versions that may be archived or live.
    std::set<std::string> discarded;
    std::set<std::string> archiveWanted;
    std::set<std::string> either;
    // Versions a failed run since the last successful one may have
    // replaced or removed already, or not.
    std::set<std::string> uncertain;
    // Archive requests that a failed run since may have settled by keeping
    // the version live beside the other side's change (archive against
    // edit): no longer owed to an archive file.
    std::set<std::string> voidedArchives;
    // Versions a failed run may have made the state both sides agree on:
    // an edit since on the other side then supersedes them.
    std::set<std::string> mayBeAgreed;
    // Handheld versions that a run which stopped may have replaced with the
    // desktop's before the user removed the desktop file: kept or gone.
    std::set<std::string> mayBeSuperseded;
    // Versions both sides changed to the same data in different ways
    // (category, private): kept once or twice, so one more copy for each
    // such record (a conflict's copies share their text, and each may
    // conflict again).
    std::map<std::string, int> maybeTwice;
    // Versions live more than once at the last successful run (extra
    // copies after an interruption), and how often.
    std::map<std::string, int> copies;
    // The most copies of each text ever live at once: each copy may end in
    // its category's archive.
    std::map<std::string, int> mostCopies;
    int nextNumber = 1;
    int nextVersion = 1;
    uint32_t nextHandheldId = 5000;
    uint32_t nextDesktopId = 9000000;
    int nextCategory = 1;
    bool interrupted = false;

    std::string HandheldPath() const { return std::string(kHandheldFolder) + "/" + name + ".pdb"; }
    std::string DesktopPath() const { return folder + "/" + kLocalName; }
    std::string NewData(int number) { return prefix + "r" + std::to_string(number) + " v" + std::to_string(nextVersion++); }
};

class MirrorWorld {
public:
    explicit MirrorWorld(int databases, std::string label)
        : label_(std::move(label)), handheld_(cut_, kHandheldFolder), platform_(DefaultPlatform()) {
        handheld_.SetClock([] { return kClock; });
        memory_.CreateFolder(kHandheldFolder);
        platform_.files = &cut_;
        platform_.syncManager = &handheld_;
        platform_.log = &log_;
        for (int i = 0; i < databases; ++i) {
            MirrorDatabase db;
            const char letter = static_cast<char>('A' + i);
            db.name = std::string("Memo") + letter;
            db.prefix = std::string(1, letter) + ":";
            db.folder = std::string("desktop") + letter;
            memory_.CreateFolder(db.folder.c_str());
            databases_.push_back(std::move(db));
        }
    }

    // --- Files ----------------------------------------------------------------

    std::string Get(const std::string& path) {
        std::string bytes;
        ReadWholeFile(memory_, path.c_str(), &bytes);
        return bytes;
    }
    void Put(const std::string& path, const std::string& bytes) { ReplaceWholeFile(memory_, path.c_str(), bytes); }
    bool Has(const std::string& path) { return memory_.FileExists(path.c_str()); }

    bool LoadHandheld(MirrorDatabase& db, handheld::PdbFile* file) {
        if (!Has(db.HandheldPath())) return false;
        const std::string bytes = Get(db.HandheldPath());
        return handheld::ParsePdb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, nullptr);
    }
    void SaveHandheld(MirrorDatabase& db, const handheld::PdbFile& file) {
        std::vector<uint8_t> image;
        handheld::SerializePdb(file, &image, nullptr);
        Put(db.HandheldPath(), std::string(image.begin(), image.end()));
    }
    int32_t LoadDesktop(const std::string& path, DesktopFileContents* contents) {
        const std::string bytes = Get(path);
        return ReadDesktopFile(platform_, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), contents);
    }
    // Writes the desktop file with every record's status attributes, as a
    // desktop application leaves them.
    // Record by record, not by text: extra copies share their text.
    void SaveDesktop(MirrorDatabase& db, const DesktopFileContents& contents) {
        std::vector<uint8_t> image;
        WriteDesktopFile(contents, &image);
        size_t at = kDesktopHeaderSize + contents.header.AppInfoSize() + contents.header.SortInfoSize();
        for (const SyncRecord& record : contents.records) {
            PutLittle16(&image[at + 24], DesktopAttributes(record));
            at += GetLittle32(&image[at]);
        }
        Put(db.DesktopPath(), std::string(image.begin(), image.end()));
    }

    std::vector<LiveRecord> HandheldLive(MirrorDatabase& db) {
        std::vector<LiveRecord> live;
        handheld::PdbFile file;
        if (!LoadHandheld(db, &file)) return live;
        for (const handheld::PdbRecord& r : file.records)
            if (!(r.attributes & kDeleted))
                live.push_back({r.uniqueId, TextOf(r.data), r.attributes & 0x0F, (r.attributes & kSecret) != 0});
        std::sort(live.begin(), live.end());
        return live;
    }
    std::vector<LiveRecord> DesktopLive(MirrorDatabase& db) {
        std::vector<LiveRecord> live;
        DesktopFileContents contents;
        if (!Has(db.DesktopPath()) || LoadDesktop(db.DesktopPath(), &contents) != 0) return live;
        for (const SyncRecord& r : contents.records)
            if (!r.IsDeleted() && !r.IsArchived())
                live.push_back({r.GetId(), TextOf(r), r.GetCategory(), r.IsPrivate() != 0});
        std::sort(live.begin(), live.end());
        return live;
    }
    // The database's archive files, by path.
    std::vector<std::string> ArchivePaths(MirrorDatabase& db) {
        std::vector<std::string> names, paths;
        memory_.ListFolder(db.folder.c_str(), &names);
        for (const std::string& name : names)
            if (EndsWith(name, ".ARC")) paths.push_back(db.folder + "/" + name);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Every database file of `db`: the handheld's and the desktop folder's.
    std::vector<std::string> DatabaseFiles(MirrorDatabase& db) {
        std::vector<std::string> paths;
        if (Has(db.HandheldPath())) paths.push_back(db.HandheldPath());
        std::vector<std::string> names;
        memory_.ListFolder(db.folder.c_str(), &names);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (EndsWith(name, ".DAT") || EndsWith(name, ".BAK") || EndsWith(name, ".ARC"))
                paths.push_back(db.folder + "/" + name);
        return paths;
    }

    // --- Finding a record -------------------------------------------------------

    // The first record of `number` live on the side (in the model), or -1.
    static int IndexOf(const MirrorDatabase& db, MirrorSide side, int number) {
        for (size_t i = 0; i < db.records.size(); ++i)
            if (db.records[i].number == number && db.records[i].Side(side).Live()) return static_cast<int>(i);
        return -1;
    }
    static Logical* LiveAt(MirrorDatabase& db, MirrorSide side, int index) {
        if (index < 0 || static_cast<size_t>(index) >= db.records.size()) return nullptr;
        Logical& record = db.records[static_cast<size_t>(index)];
        return record.Side(side).Live() ? &record : nullptr;
    }
    static handheld::PdbRecord* Locate(handheld::PdbFile& file, const SideState& state) {
        for (handheld::PdbRecord& r : file.records)
            if (!(r.attributes & kDeleted) && TextOf(r.data) == state.data && (state.id == 0 || r.uniqueId == state.id))
                return &r;
        return nullptr;
    }
    static SyncRecord* Locate(DesktopFileContents& contents, const SideState& state) {
        for (SyncRecord& r : contents.records)
            if (!r.IsDeleted() && !r.IsArchived() && TextOf(r) == state.data && (state.id == 0 || r.GetId() == state.id))
                return &r;
        return nullptr;
    }

    // Runs `edit` on the side's record at `index` (live on that side in the
    // model and in the file) and saves the file; false when there is none.
    // `edit` says whether it changed the record.
    bool EditRecord(MirrorDatabase& db, MirrorSide side, int index,
                    const std::function<bool(Logical&, handheld::PdbRecord*, SyncRecord*)>& edit) {
        Logical* record = LiveAt(db, side, index);
        if (!record) return false;
        SideState& state = record->Side(side);
        if (side == MirrorSide::kHandheld) {
            handheld::PdbFile file;
            if (!LoadHandheld(db, &file)) return false;
            handheld::PdbRecord* r = Locate(file, record->hh);
            if (!r || !edit(*record, r, nullptr)) return false;
            state.touched = true;
            state.recategorized = false;
            r->attributes |= kDirty;
            if (!(r->attributes & kDeleted)) {
                state.category = r->attributes & 0x0F;
                state.secret = (r->attributes & kSecret) != 0;
            }
            SaveHandheld(db, file);
        } else {
            DesktopFileContents contents;
            if (!Has(db.DesktopPath()) || LoadDesktop(db.DesktopPath(), &contents) != 0) return false;
            SyncRecord* r = Locate(contents, record->pc);
            if (!r || !edit(*record, nullptr, r)) return false;
            state.touched = true;
            state.recategorized = false;
            state.category = r->GetCategory();
            state.secret = r->IsPrivate() != 0;
            SaveDesktop(db, contents);
        }
        return true;
    }

    // --- Operations -------------------------------------------------------------

    void Note(const std::string& line) { history_.push_back(line); }
    MirrorDatabase& Db(int db) { return databases_.at(static_cast<size_t>(db)); }
    bool Failed() const { return !failure_.empty(); }

    std::vector<int> Categories(MirrorDatabase& db, MirrorSide side) {
        std::vector<int> indices;
        const uint8_t* block = nullptr;
        handheld::PdbFile file;
        DesktopFileContents contents;
        if (side == MirrorSide::kHandheld) {
            if (LoadHandheld(db, &file) && file.appInfo.size() >= 276) block = file.appInfo.data();
        } else if (Has(db.DesktopPath()) && LoadDesktop(db.DesktopPath(), &contents) == 0 && contents.appInfo &&
                   contents.appInfo->DataLength() >= 276) {
            block = contents.appInfo->Data();
        }
        if (!block) return indices;
        for (int i = 0; i < 16; ++i)
            if (i == 0 || !CategoryName(block, i).empty()) indices.push_back(i);
        return indices;
    }

    bool Start(int d, int count) {
        MirrorDatabase& db = Db(d);
        std::vector<handheld::PdbRecord> records;
        for (int i = 0; i < count; ++i) {
            Logical record;
            record.number = db.nextNumber++;
            record.hh = {true, db.nextHandheldId++, db.NewData(record.number), i % 3, i % 3 == 2, false, false};
            const uint8_t attributes = static_cast<uint8_t>(kDirty | (i % 3) | (i % 3 == 2 ? kSecret : 0));
            records.push_back(Memo(record.hh.id, attributes, record.hh.data));
            db.records.push_back(record);
        }
        handheld::PdbFile file = MemoFile(records);
        file.name = db.name;
        SaveHandheld(db, file);
        Note(db.name + ": " + std::to_string(count) + " new records on the handheld");
        return Sync(d, kFastSync, {});
    }

    int Add(int d, MirrorSide side, bool freshDesktopId) {
        MirrorDatabase& db = Db(d);
        const std::vector<int> categories = Categories(db, side);
        if (categories.empty()) return 0;
        Logical record;
        record.number = db.nextNumber++;
        const int category = categories[static_cast<size_t>(record.number) % categories.size()];
        SideState& state = record.Side(side);
        state = {true, 0, db.NewData(record.number), category, false, false, false};
        if (side == MirrorSide::kHandheld) {
            handheld::PdbFile file;
            if (!LoadHandheld(db, &file)) return 0;
            // A fresh id, as the device gives one: above every id it has
            // handed out.
            state.id = std::max(db.nextHandheldId, file.uniqueIdSeed);
            for (const handheld::PdbRecord& r : file.records) state.id = std::max(state.id, r.uniqueId + 1);
            db.nextHandheldId = state.id + 1;
            file.uniqueIdSeed = state.id + 1;
            file.records.push_back(Memo(state.id, static_cast<uint8_t>(kDirty | category), state.data));
            SaveHandheld(db, file);
        } else {
            DesktopFileContents contents;
            if (!Has(db.DesktopPath()) || LoadDesktop(db.DesktopPath(), &contents) != 0) return 0;
            if (freshDesktopId) {
                // An id the desktop file does not use yet.
                state.id = db.nextDesktopId;
                for (const SyncRecord& r : contents.records) state.id = std::max(state.id, r.GetId() + 1);
                db.nextDesktopId = state.id + 1;
            }
            SyncRecord added(platform_);
            added.SetId(state.id);
            added.SetCategory(category);
            added.SetData(static_cast<uint32_t>(state.data.size()), state.data.data());
            added.SetAdded(1);
            contents.records.push_back(added);
            SaveDesktop(db, contents);
        }
        db.records.push_back(record);
        Note(db.name + ": add \"" + state.data + "\" on the " + SideName(side) +
             (state.id != 0 && side == MirrorSide::kDesktop ? " with id " + std::to_string(state.id) : ""));
        return record.number;
    }

    bool Edit(int d, MirrorSide side, int index, const std::string* content) {
        MirrorDatabase& db = Db(d);
        std::string data = content ? *content : "";
        std::string old;
        const bool done = EditRecord(db, side, index, [&](Logical& record, handheld::PdbRecord* hh, SyncRecord* pc) {
            SideState& state = record.Side(side);
            if (data.empty()) data = db.NewData(record.number);
            old = state.data;
            if (hh) hh->data.assign(data.begin(), data.end());
            if (pc) {
                pc->SetData(static_cast<uint32_t>(data.size()), data.data());
                pc->SetModified(1);
            }
            state.data = data;
            return true;
        });
        if (!done) return false;
        db.discarded.insert(old);
        Note(db.name + ": edit \"" + old + "\" to \"" + data + "\" on the " + SideName(side));
        return true;
    }

    bool EditBoth(int d, int index, bool sameContent) {
        MirrorDatabase& db = Db(d);
        Logical* record = LiveAt(db, MirrorSide::kHandheld, index);
        if (!record || !LiveAt(db, MirrorSide::kDesktop, index)) return false;
        const std::string first = db.NewData(record->number);
        const std::string second = sameContent ? first : db.NewData(record->number);
        if (!Edit(d, MirrorSide::kHandheld, index, &first)) return false;
        Edit(d, MirrorSide::kDesktop, index, &second);
        return true;
    }

    bool Remove(int d, MirrorSide side, int index, bool archive, DesktopArchive mark) {
        MirrorDatabase& db = Db(d);
        std::string data;
        const bool done = EditRecord(db, side, index, [&](Logical& record, handheld::PdbRecord* hh, SyncRecord* pc) {
            SideState& state = record.Side(side);
            if (hh) hh->attributes = static_cast<uint8_t>(kDeleted | (archive ? kArchive : 0));
            if (pc) {
                if (archive) {
                    pc->SetArchived(1);
                    if (mark == DesktopArchive::kArchivedDeleted) pc->SetDeleted(1);
                } else {
                    pc->SetDeleted(1);
                }
            }
            state.deleted = true;
            state.archive = archive;
            data = state.data;
            return true;
        });
        if (!done) return false;
        std::string how = archive ? "archive" : "delete";
        if (archive && side == MirrorSide::kDesktop && mark == DesktopArchive::kArchivedDeleted)
            how = "archive (archived and deleted)";
        Note(db.name + ": " + how + " \"" + data + "\" on the " + SideName(side));
        return true;
    }

    bool TogglePrivate(int d, MirrorSide side, int index) {
        MirrorDatabase& db = Db(d);
        std::string data;
        bool nowPrivate = false;
        const bool done = EditRecord(db, side, index, [&](Logical& record, handheld::PdbRecord* hh, SyncRecord* pc) {
            if (hh) {
                hh->attributes ^= kSecret;
                nowPrivate = (hh->attributes & kSecret) != 0;
            }
            if (pc) {
                pc->SetPrivate(pc->IsPrivate() ? 0 : 1);
                pc->SetModified(1);
                nowPrivate = pc->IsPrivate() != 0;
            }
            data = record.Side(side).data;
            return true;
        });
        if (done) Note(db.name + ": make \"" + data + "\" " + (nowPrivate ? "private" : "public") + " on the " + SideName(side));
        return done;
    }

    bool Move(int d, MirrorSide side, int index, int category) {
        MirrorDatabase& db = Db(d);
        const std::vector<int> categories = Categories(db, side);
        if (std::find(categories.begin(), categories.end(), category) == categories.end()) return false;
        std::string data;
        const bool done = EditRecord(db, side, index, [&](Logical& record, handheld::PdbRecord* hh, SyncRecord* pc) {
            if (hh) {
                if ((hh->attributes & 0x0F) == category) return false;
                hh->attributes = static_cast<uint8_t>((hh->attributes & 0xF0) | category);
            }
            if (pc) {
                if (pc->GetCategory() == category) return false;
                pc->SetCategory(category);
                pc->SetModified(1);
            }
            data = record.Side(side).data;
            return true;
        });
        if (done) Note(db.name + ": move \"" + data + "\" to category " + std::to_string(category) + " on the " + SideName(side));
        return done;
    }

    // The category block of a side, changed by `edit` (the 276 bytes, and
    // the side's records as the edit may move them); saved when it says so.
    bool EditCategories(MirrorDatabase& db, MirrorSide side, const std::function<bool(uint8_t* block)>& edit,
                        int movedFrom) {
        if (side == MirrorSide::kHandheld) {
            handheld::PdbFile file;
            if (!LoadHandheld(db, &file) || file.appInfo.size() < 276 || !edit(file.appInfo.data())) return false;
            for (handheld::PdbRecord& r : file.records) {
                if (movedFrom <= 0 || (r.attributes & kDeleted) || (r.attributes & 0x0F) != movedFrom) continue;
                r.attributes = static_cast<uint8_t>((r.attributes & 0xF0) | kDirty);
                MovedToUnfiled(db, side, TextOf(r.data));
            }
            SaveHandheld(db, file);
            return true;
        }
        DesktopFileContents contents;
        if (!Has(db.DesktopPath()) || LoadDesktop(db.DesktopPath(), &contents) != 0 || !contents.appInfo ||
            contents.appInfo->DataLength() < 276 || !edit(contents.appInfo->Data()))
            return false;
        for (SyncRecord& r : contents.records) {
            if (movedFrom <= 0 || r.IsDeleted() || r.IsArchived() || r.GetCategory() != movedFrom) continue;
            r.SetCategory(0);
            r.SetModified(1);
            MovedToUnfiled(db, side, TextOf(r));
        }
        SaveDesktop(db, contents);
        return true;
    }
    void MovedToUnfiled(MirrorDatabase& db, MirrorSide side, const std::string& data) {
        bool found = false;
        for (Logical& record : db.records)
            if (record.Side(side).Live() && record.Side(side).data == data) {
                record.Side(side).category = 0;
                record.Side(side).recategorized = true;
                found = true;
            }
        if (found || !db.interrupted) return;
        // A failed run may have left the side another version of the record
        // than the one it last had from a successful run: the record's
        // number names it.
        for (Logical& record : db.records)
            if (record.Side(side).Live() && data.rfind(db.prefix + "r" + std::to_string(record.number) + " v", 0) == 0) {
                record.Side(side).category = 0;
                record.Side(side).recategorized = true;
            }
    }

    bool AddCategory(int d, MirrorSide side) {
        MirrorDatabase& db = Db(d);
        if (static_cast<int>(Categories(db, side).size()) >= kMostCategories) return false;
        std::string name;
        int index = 0;
        const bool done = EditCategories(db, side, [&](uint8_t* block) {
            for (index = 1; index < 16 && !CategoryName(block, index).empty(); ++index) {}
            if (index == 16) return false;
            name = "New " + std::to_string(db.nextCategory++);
            std::memset(block + 2 + 16 * index, 0, 16);
            std::memcpy(block + 2 + 16 * index, name.data(), name.size());
            block[258 + index] = static_cast<uint8_t>(side == MirrorSide::kHandheld ? 128 + index : 64 + index);
            if (side == MirrorSide::kHandheld) block[index < 8 ? 1 : 0] |= static_cast<uint8_t>(1u << (index % 8));
            return true;
        }, 0);
        if (done) Note(db.name + ": add category " + std::to_string(index) + " \"" + name + "\" on the " + SideName(side));
        return done;
    }

    bool RenameCategory(int d, MirrorSide side, int index) {
        MirrorDatabase& db = Db(d);
        if (index < 1 || index > 15) return false;
        std::string name;
        const bool done = EditCategories(db, side, [&](uint8_t* block) {
            if (CategoryName(block, index).empty()) return false;
            name = "Renamed " + std::to_string(db.nextCategory++);
            std::memset(block + 2 + 16 * index, 0, 16);
            std::memcpy(block + 2 + 16 * index, name.data(), name.size());
            if (side == MirrorSide::kHandheld) block[index < 8 ? 1 : 0] |= static_cast<uint8_t>(1u << (index % 8));
            return true;
        }, 0);
        if (done) Note(db.name + ": rename category " + std::to_string(index) + " to \"" + name + "\" on the " + SideName(side));
        return done;
    }

    bool DeleteCategory(int d, MirrorSide side, int index) {
        MirrorDatabase& db = Db(d);
        if (index < 1 || index > 15) return false;
        std::string name;
        const bool done = EditCategories(db, side, [&](uint8_t* block) {
            name = CategoryName(block, index);
            if (name.empty()) return false;
            std::memset(block + 2 + 16 * index, 0, 16);
            block[258 + index] = 0;
            block[index < 8 ? 1 : 0] &= static_cast<uint8_t>(~(1u << (index % 8)));
            return true;
        }, index);
        if (done) Note(db.name + ": delete category " + std::to_string(index) + " \"" + name + "\" on the " + SideName(side));
        return done;
    }

    void RemoveDesktopFile(int d) {
        MirrorDatabase& db = Db(d);
        memory_.RemoveFile(db.DesktopPath().c_str());
        for (Logical& record : db.records) {
            if (record.pc.present && !(record.hh.Live() && record.hh.data == record.pc.data)) {
                if (db.interrupted && db.mayBeAgreed.count(record.pc.data) && record.hh.present) {
                    // A run that stopped may have given the handheld the
                    // desktop's version already.
                    db.uncertain.insert(record.pc.data);
                    db.mayBeSuperseded.insert(record.hh.data);
                } else {
                    db.discarded.insert(record.pc.data);
                }
            }
            record.pc = SideState();
        }
        Note(db.name + ": desktop file removed");
    }

    // --- A run and its checks -------------------------------------------------

    bool Sync(int d, int32_t type, const MirrorFault& fault) {
        if (Failed()) return false;
        MirrorDatabase& db = Db(d);
        int32_t effective = type;
        if (type == kFastSync || type == kSlowSync) {
            if (!Has(db.HandheldPath())) effective = kCopyToHandheld;
            else if (!Has(db.DesktopPath())) effective = kCopyToDesktop;
        }

        SyncSettings settings;
        std::memset(&settings, 0, sizeof settings);
        settings.syncType = type;
        std::snprintf(settings.userFolder, sizeof settings.userFolder, "%s\\", db.folder.c_str());
        std::snprintf(settings.localName, sizeof settings.localName, "%s", kLocalName);
        settings.remoteNames[0] = db.name.c_str();
        settings.remoteCount = 1;
        settings.remoteWord1 = kMemoCreator;
        settings.remoteWord2 = kMemoType;

        handheld_.ResetCounters();
        faults_.ResetCounts();
        log_.Clear();
        std::string faultText;
        switch (fault.kind) {
            case MirrorFault::kNone: break;
            case MirrorFault::kHandheldCall:
                handheld_.InjectFailureAtAnyCall(static_cast<uint32_t>(fault.at), kInjectedFailure, fault.fromThenOn);
                faultText = "handheld call " + std::to_string(fault.at) + (fault.fromThenOn ? " on" : " once");
                break;
            case MirrorFault::kFileCall:
                faults_.FailCall(fault.operation, fault.at, fault.fromThenOn ? FaultRepeat::kFromThenOn : FaultRepeat::kOnce);
                faultText = std::string("file ") + FileOperationName(fault.operation) + " " + std::to_string(fault.at) +
                            (fault.fromThenOn ? " on" : " once");
                break;
            case MirrorFault::kCutOffAtHandheldCall: {
                const uint32_t at = static_cast<uint32_t>(fault.at);
                handheld_.InjectFailureAtAnyCall(at, kInjectedFailure, true);
                cut_.CutWhen([this, at] { return handheld_.TotalCallCount() >= at; });
                faultText = "cut off at handheld call " + std::to_string(fault.at);
                break;
            }
            case MirrorFault::kCutOffAtFileCall:
                cut_.CutAt(fault.at, [this] { handheld_.InjectFailureAtAnyCall(1, kInjectedFailure, true); });
                faultText = "cut off at file operation " + std::to_string(fault.at);
                break;
            case MirrorFault::kPowerCutAtFileCall:
                cut_.CutAt(
                    fault.at,
                    [this] {
                        handheld_.InjectFailureAtAnyCall(1, kInjectedFailure, true);
                        memory_.CutPower();
                    },
                    true);
                faultText = "power cut at file operation " + std::to_string(fault.at);
                break;
        }
        const bool cutOff = fault.kind == MirrorFault::kCutOffAtHandheldCall ||
                            fault.kind == MirrorFault::kCutOffAtFileCall ||
                            fault.kind == MirrorFault::kPowerCutAtFileCall;

        int32_t result;
        {
            RecordSyncer syncer(platform_, &settings, 3);
            result = syncer.Perform();
        }
        const bool wasCut = cut_.WasCut() || (fault.kind == MirrorFault::kCutOffAtHandheldCall &&
                                              handheld_.TotalCallCount() >= static_cast<uint32_t>(fault.at));
        cut_.Clear();
        faults_.ClearFaults();
        handheld_.ClearFailures();
        const std::vector<handheld::CardFailure> cardFailures = handheld_.EndSession();
        const bool success = result == 0 && cardFailures.empty();

        ++totals_.runs;
        if (cutOff && wasCut) ++totals_.cutOffRuns;
        std::string line = db.name + ": " + TypeName(type) + " run";
        if (effective != type) line += std::string(" (a ") + TypeName(effective) + ")";
        if (!faultText.empty()) line += ", " + faultText;
        line += success ? ": succeeded" : ": failed (" + std::to_string(result) +
                                              (cardFailures.empty() ? "" : ", handheld write-back failed") + ")";
        Note(line);
        if (std::getenv("ZOV_MIRROR_TRACE"))
            for (const std::string& path : DatabaseFiles(db)) Note(FileText(db, path));

        for (MirrorDatabase& each : databases_) {
            CheckFilesLoad(each);
            CheckNoMixing(each);
        }
        if (!success) {
            ++totals_.failedRuns;
            db.interrupted = true;
            MarkUncertain(db, effective);
            NoteCopies(db);
            return !Failed();
        }
        ++totals_.successfulRuns;
        if (!Failed()) CheckSuccess(db, effective);
        if (Failed()) return false;
        Rebuild(db);
        db.interrupted = false;
        return true;
    }

    void Fail(const std::string& what) {
        if (failure_.empty()) failure_ = what;
    }

    // Whole files: every database file loads.
    void CheckFilesLoad(MirrorDatabase& db) {
        for (const std::string& path : DatabaseFiles(db)) {
            if (EndsWith(path, ".pdb")) {
                handheld::PdbFile file;
                if (!LoadHandheld(db, &file)) Fail("whole files: " + path + " does not load");
                continue;
            }
            DesktopFileContents contents;
            const int32_t result = LoadDesktop(path, &contents);
            if (result != 0) Fail("whole files: " + path + " does not load (" + std::to_string(result) + ")");
        }
    }

    // No mixing: every record in the database's files carries its prefix.
    void CheckNoMixing(MirrorDatabase& db) {
        for (const std::string& path : DatabaseFiles(db)) {
            std::vector<std::string> texts;
            if (EndsWith(path, ".pdb")) {
                handheld::PdbFile file;
                if (LoadHandheld(db, &file))
                    for (const handheld::PdbRecord& r : file.records) texts.push_back(TextOf(r.data));
            } else {
                DesktopFileContents contents;
                LoadDesktop(path, &contents);
                for (const SyncRecord& r : contents.records) texts.push_back(TextOf(r));
            }
            for (const std::string& text : texts)
                if (text.compare(0, db.prefix.size(), db.prefix) != 0)
                    Fail("no mixing: \"" + text + "\" is in " + path);
        }
    }

    struct Outcome {
        std::set<std::string> kept, discarded, archived, either, twice;
    };

    // One record's outcome. A side that touched the record without
    // changing it in the end (made private and public again, or moved to
    // Unfiled with a deleted category) may count as changed or not:
    // `touchedIsChange` picks the reading.
    static void ResolveRecord(const Logical& record, int32_t type, bool touchedIsChange, Outcome* out) {
        const SideState& h = record.hh;
        const SideState& p = record.pc;
        if (type == kCopyToDesktop || type == kCopyToHandheld) {
            const SideState& from = type == kCopyToDesktop ? h : p;
            const SideState& replaced = type == kCopyToDesktop ? p : h;
            if (from.Live()) out->kept.insert(from.data);
            if (from.present && from.deleted) {
                out->discarded.insert(from.data);
                if (from.archive) out->archived.insert(from.data);
            }
            if (replaced.present && !(from.Live() && from.data == replaced.data)) out->discarded.insert(replaced.data);
            return;
        }
        for (MirrorSide side : {MirrorSide::kHandheld, MirrorSide::kDesktop}) {
            const MirrorSide otherSide = side == MirrorSide::kHandheld ? MirrorSide::kDesktop : MirrorSide::kHandheld;
            const SideState& mine = record.Side(side);
            const SideState& other = record.Side(otherSide);
            if (!mine.present) continue;
            const bool mineChanged = record.Changed(side, touchedIsChange);
            const bool otherChanged = record.Changed(otherSide, touchedIsChange);
            if (mine.Live() && other.Live() && mineChanged && otherChanged && mine.data == other.data)
                out->twice.insert(mine.data);
            if (mine.Live()) {
                // A change is kept; an unchanged version unless the other
                // side changed, deleted or archived the record. A change to
                // exactly what the other side then deleted or archived may
                // go either way: the deletion was of this very version.
                if (mineChanged && other.present && other.deleted && other.data == mine.data) {
                    out->either.insert(mine.data);
                    continue;
                }
                if (mineChanged || !other.present || (other.Live() && !otherChanged)) out->kept.insert(mine.data);
                else out->discarded.insert(mine.data);
                continue;
            }
            out->discarded.insert(mine.data);
            if (!mine.archive) continue;
            if (!mineChanged && otherChanged && other.present && other.deleted && other.archive) {
                // Both sides archived, this one the version both had
                // agreed on: the other side's newer version stands for the
                // record, and this one may be archived beside it or not.
                out->either.insert(mine.data);
                continue;
            }
            if (other.Live() && otherChanged) {
                // The archived version may stay live beside the other
                // side's change, even with the same data.
                out->either.insert(mine.data);
                if (mine.data == other.data) out->twice.insert(mine.data);
            } else {
                out->archived.insert(mine.data);
            }
        }
    }

    // A failed run may have gone part of the way: what it would have
    // discarded may be gone already, and the archive requests a copy would
    // have dropped need not be carried out.
    void MarkUncertain(MirrorDatabase& db, int32_t type) {
        for (Logical& record : db.records) {
            for (bool touchedIsChange : {true, false}) {
                Outcome outcome;
                ResolveRecord(record, type, touchedIsChange, &outcome);
                db.uncertain.insert(outcome.discarded.begin(), outcome.discarded.end());
                db.uncertain.insert(outcome.either.begin(), outcome.either.end());
                db.voidedArchives.insert(outcome.either.begin(), outcome.either.end());
                db.mayBeAgreed.insert(outcome.kept.begin(), outcome.kept.end());
            }
            if (type == kCopyToDesktop && record.pc.archive) record.pcArchiveMaybeGone = true;
            if (type == kCopyToHandheld && record.hh.archive) record.hhArchiveMaybeGone = true;
        }
    }

    // What the user meant by the edits since the last successful run, for a
    // successful run of `type`: the versions kept; the discarded and
    // archived ones go into the database's sets, and those that may be
    // archived or live (or where the two readings of a touched record
    // differ) into `either`.
    void Resolve(MirrorDatabase& db, int32_t type, std::set<std::string>* kept) {
        db.either.clear();
        for (const Logical& record : db.records) {
            // Every reading: a touched record as changed or not, and each
            // archive request a failed copy may have replaced kept or gone.
            std::vector<Outcome> outcomes;
            const bool maybeGone = record.hhArchiveMaybeGone || record.pcArchiveMaybeGone;
            for (bool touchedIsChange : {true, false}) {
                for (bool gone : {false, true}) {
                    if (gone && !maybeGone) continue;
                    Logical reading = record;
                    if (gone && reading.hhArchiveMaybeGone) reading.hh.archive = false;
                    if (gone && reading.pcArchiveMaybeGone) reading.pc.archive = false;
                    outcomes.emplace_back();
                    ResolveRecord(reading, type, touchedIsChange, &outcomes.back());
                }
            }
            // A version a failed run may have agreed on already, changed
            // since on the other side, may be superseded by that change, and
            // its archive request with it.
            for (MirrorSide side : {MirrorSide::kHandheld, MirrorSide::kDesktop}) {
                const MirrorSide other = side == MirrorSide::kHandheld ? MirrorSide::kDesktop : MirrorSide::kHandheld;
                const std::string& data = record.Side(side).data;
                if (!db.mayBeAgreed.count(data) || !record.Changed(other, true)) continue;
                for (Outcome& outcome : outcomes) {
                    if (outcome.kept.erase(data)) outcome.either.insert(data);
                    if (outcome.archived.erase(data)) outcome.either.insert(data);
                }
            }
            // What every reading gives goes `into`; what only some give, to
            // either.
            const auto all = [&](std::set<std::string> Outcome::*part, std::set<std::string>* into) {
                std::map<std::string, size_t> readings;
                for (const Outcome& outcome : outcomes)
                    for (const std::string& data : outcome.*part) ++readings[data];
                for (const auto& [data, count] : readings) (count == outcomes.size() ? *into : db.either).insert(data);
            };
            all(&Outcome::kept, kept);
            all(&Outcome::discarded, &db.discarded);
            all(&Outcome::archived, &db.archiveWanted);
            std::set<std::string> twice;
            for (const Outcome& outcome : outcomes) {
                db.either.insert(outcome.either.begin(), outcome.either.end());
                twice.insert(outcome.twice.begin(), outcome.twice.end());
            }
            for (const std::string& data : twice) ++db.maybeTwice[data];
        }
        for (const std::string& data : db.mayBeSuperseded)
            if (kept->erase(data)) db.either.insert(data);
    }

    void CheckSuccess(MirrorDatabase& db, int32_t type) {
        std::set<std::string> kept;
        Resolve(db, type, &kept);
        const std::vector<LiveRecord> hh = HandheldLive(db);
        const std::vector<LiveRecord> pc = DesktopLive(db);

        // Agreement.
        if (hh != pc) {
            // Differences as multisets: a record held twice on one side
            // shows too.
            std::vector<LiveRecord> hhOnly, pcOnly;
            std::set_difference(hh.begin(), hh.end(), pc.begin(), pc.end(), std::back_inserter(hhOnly));
            std::set_difference(pc.begin(), pc.end(), hh.begin(), hh.end(), std::back_inserter(pcOnly));
            std::string diff;
            for (const LiveRecord& r : hhOnly) diff += " handheld only: " + Describe(r) + ";";
            for (const LiveRecord& r : pcOnly) diff += " desktop only: " + Describe(r) + ";";
            Fail("agreement: the sides differ after a successful run:" + diff);
        }

        // No loss.
        std::map<std::string, int> hhCount, pcCount;
        for (const LiveRecord& r : hh) ++hhCount[r.data];
        for (const LiveRecord& r : pc) ++pcCount[r.data];
        for (const std::string& data : kept) {
            if (db.uncertain.count(data)) continue;
            if (!hhCount.count(data)) Fail("no loss: \"" + data + "\" is not live on the handheld");
            if (!pcCount.count(data)) Fail("no loss: \"" + data + "\" is not live on the desktop");
        }

        // No resurrection, no copy without a cause.
        for (const auto* counts : {&hhCount, &pcCount}) {
            const char* side = counts == &hhCount ? "handheld" : "desktop";
            for (const auto& [data, count] : *counts) {
                std::string problem;
                if (db.uncertain.count(data)) continue;
                const auto known = db.copies.find(data);
                const auto conflicts = db.maybeTwice.find(data);
                const int allowed = (known == db.copies.end() ? 1 : known->second) +
                                    (conflicts == db.maybeTwice.end() ? 0 : conflicts->second);
                if (count > allowed) problem = "\"" + data + "\" is live " + std::to_string(count) + " times on the " + side;
                else if (!kept.count(data) && !db.either.count(data))
                    problem = "\"" + data + "\" is live on the " + side + (db.discarded.count(data) ? " though it was discarded" : " unexplained");
                if (problem.empty()) continue;
                if (db.interrupted) ++totals_.extraCopies;
                else Fail("no resurrection: " + problem);
            }
        }
        for (const std::string& data : kept) db.discarded.erase(data);

        // Archives.
        std::map<std::pair<uint32_t, std::string>, int> archived;
        std::map<std::string, int> filesHolding;
        for (const std::string& path : ArchivePaths(db)) {
            DesktopFileContents contents;
            LoadDesktop(path, &contents);
            std::set<std::string> here;
            for (const SyncRecord& r : contents.records) {
                if (++archived[{r.GetId(), TextOf(r)}] == 2)
                    Fail("archived once: " + std::to_string(r.GetId()) + " \"" + TextOf(r) + "\" is archived twice");
                here.insert(TextOf(r));
            }
            for (const std::string& data : here) ++filesHolding[data];
        }
        for (const std::string& data : db.voidedArchives) db.archiveWanted.erase(data);
        for (const std::string& data : db.archiveWanted) {
            if (kept.count(data) || db.either.count(data)) continue;
            // A conflict's copies that differ only in category or private
            // flag share the text, and each goes to its category's archive.
            const int files = filesHolding.count(data) ? filesHolding[data] : 0;
            const auto copies = db.mostCopies.find(data);
            const int most = copies == db.mostCopies.end() ? 1 : std::max(1, copies->second);
            if (files < 1 || files > most)
                Fail("archived once: \"" + data + "\" is in " + std::to_string(files) + " archive files");
        }
    }

    // The copies of a version a failed run left live on either side: each
    // may be archived later on its own, as a successful run's copies may.
    void NoteCopies(MirrorDatabase& db) {
        for (const std::vector<LiveRecord>& side : {HandheldLive(db), DesktopLive(db)}) {
            std::map<std::string, int> copies;
            for (const LiveRecord& r : side) ++copies[r.data];
            for (const auto& [data, count] : copies)
                if (count > 1) db.mostCopies[data] = std::max(db.mostCopies[data], count);
        }
    }

    // After a successful run the agreed records are the new starting point.
    void Rebuild(MirrorDatabase& db) {
        db.records.clear();
        db.uncertain.clear();
        db.voidedArchives.clear();
        db.mayBeAgreed.clear();
        db.mayBeSuperseded.clear();
        db.maybeTwice.clear();
        db.copies.clear();
        for (const LiveRecord& r : HandheldLive(db)) {
            ++db.copies[r.data];
            Logical record;
            const size_t at = r.data.find('r', db.prefix.size());
            record.number = at == std::string::npos ? 0 : std::atoi(r.data.c_str() + at + 1);
            record.base = r.data;
            record.baseCategory = r.category;
            record.baseSecret = r.secret;
            record.hh = {true, r.id, r.data, r.category, r.secret, false, false};
            record.pc = record.hh;
            db.records.push_back(record);
        }
        for (auto it = db.copies.begin(); it != db.copies.end();) it = it->second > 1 ? std::next(it) : db.copies.erase(it);
        for (const auto& [data, count] : db.copies) db.mostCopies[data] = std::max(db.mostCopies[data], count);
    }

    // --- Random choices -----------------------------------------------------------

    // A record live on the side: its index, or -1.
    int PickLive(MirrorDatabase& db, MirrorSide side, Choices& choices) {
        std::vector<int> indices;
        for (size_t i = 0; i < db.records.size(); ++i)
            if (db.records[i].Side(side).Live()) indices.push_back(static_cast<int>(i));
        return indices.empty() ? -1 : indices[choices.Below(static_cast<uint32_t>(indices.size()))];
    }

    void RandomEdits(int d, Choices& choices) {
        MirrorDatabase& db = Db(d);
        const uint32_t edits = choices.Below(7);
        for (uint32_t i = 0; i < edits; ++i) {
            const MirrorSide side = choices.Below(2) ? MirrorSide::kDesktop : MirrorSide::kHandheld;
            const MirrorSide other = side == MirrorSide::kHandheld ? MirrorSide::kDesktop : MirrorSide::kHandheld;
            const int index = PickLive(db, side, choices);
            const uint32_t op = choices.Below(100);
            if (op < 15) Add(d, side, choices.Below(2) == 1);
            else if (op < 35) Edit(d, side, index, nullptr);
            else if (op < 42) EditBoth(d, index, choices.Below(3) == 0);
            else if (op < 52) Remove(d, side, index, false, DesktopArchive::kArchived);
            else if (op < 62) Remove(d, side, index, true, choices.Below(2) ? DesktopArchive::kArchivedDeleted : DesktopArchive::kArchived);
            else if (op < 68) {
                // One side removes the record, the other edits it.
                if (LiveAt(db, other, index) && Remove(d, side, index, choices.Below(2) == 1, DesktopArchive::kArchived))
                    Edit(d, other, index, nullptr);
            } else if (op < 73) {
                const int added = Add(d, MirrorSide::kDesktop, false);
                if (added) Remove(d, MirrorSide::kDesktop, IndexOf(db, MirrorSide::kDesktop, added), true, DesktopArchive::kArchived);
            } else if (op < 80) TogglePrivate(d, side, index);
            else if (op < 88) {
                const std::vector<int> categories = Categories(db, side);
                if (!categories.empty()) Move(d, side, index, categories[choices.Below(static_cast<uint32_t>(categories.size()))]);
            } else if (op < 92) AddCategory(d, side);
            else if (op < 96) RenameCategory(d, side, 1 + static_cast<int>(choices.Below(5)));
            else DeleteCategory(d, side, 1 + static_cast<int>(choices.Below(5)));
        }
    }

    bool RandomSync(int d, Choices& choices) {
        static const int32_t kTypes[] = {kFastSync, kFastSync, kFastSync, kFastSync, kSlowSync, kSlowSync,
                                         kCopyToDesktop, kCopyToHandheld};
        int32_t type = kTypes[choices.Below(8)];
        if (choices.Percent(8)) {
            RemoveDesktopFile(d);
            type = choices.Below(2) ? kFastSync : kSlowSync;
        }
        MirrorFault fault;
        const uint32_t kind = choices.Below(100);
        if (kind < 15) {
            fault.kind = MirrorFault::kHandheldCall;
            fault.at = 1 + static_cast<int>(choices.Below(120));
            fault.fromThenOn = choices.Below(2) == 1;
        } else if (kind < 25) {
            static const FileOperation kOperations[] = {FileOperation::kWrite, FileOperation::kRename,
                                                        FileOperation::kOpen, FileOperation::kRemove,
                                                        FileOperation::kCopy, FileOperation::kRead};
            fault.kind = MirrorFault::kFileCall;
            fault.operation = kOperations[choices.Below(6)];
            fault.at = 1 + static_cast<int>(choices.Below(8));
            fault.fromThenOn = choices.Below(2) == 1;
        } else if (kind < 33) {
            fault.kind = MirrorFault::kCutOffAtHandheldCall;
            fault.at = 1 + static_cast<int>(choices.Below(120));
        } else if (kind < 40) {
            fault.kind = MirrorFault::kCutOffAtFileCall;
            fault.at = 1 + static_cast<int>(choices.Below(60));
        }
        return Sync(d, type, fault);
    }

    // --- The report -----------------------------------------------------------------

    std::string FileText(MirrorDatabase& db, const std::string& path) {
        std::string text = "  " + path + ":";
        if (EndsWith(path, ".pdb")) {
            handheld::PdbFile file;
            if (!LoadHandheld(db, &file)) return text + " (does not load)\n";
            char edited[8];
            std::snprintf(edited, sizeof edited, "%02x%02x", file.appInfo.size() > 1 ? file.appInfo[0] : 0,
                          file.appInfo.size() > 1 ? file.appInfo[1] : 0);
            text += " categories";
            for (int i = 0; file.appInfo.size() >= 276 && i < 16; ++i)
                if (!CategoryName(file.appInfo.data(), i).empty())
                    text += " " + std::to_string(i) + "=" + CategoryName(file.appInfo.data(), i) + "#" +
                            std::to_string(file.appInfo[258 + static_cast<size_t>(i)]);
            text += std::string(" edited ") + edited + "\n";
            for (const handheld::PdbRecord& r : file.records) {
                char attributes[8];
                std::snprintf(attributes, sizeof attributes, "%02x", r.attributes);
                text += "    " + std::to_string(r.uniqueId) + " \"" + TextOf(r.data) + "\" " + attributes + "\n";
            }
            return text;
        }
        DesktopFileContents contents;
        const int32_t result = LoadDesktop(path, &contents);
        if (result != 0) text += " (does not load: " + std::to_string(result) + ")";
        if (contents.appInfo && contents.appInfo->DataLength() >= 276) {
            text += " categories";
            for (int i = 0; i < 16; ++i)
                if (!CategoryName(contents.appInfo->Data(), i).empty())
                    text += " " + std::to_string(i) + "=" + CategoryName(contents.appInfo->Data(), i) + "#" +
                            std::to_string(contents.appInfo->Data()[258 + i]);
        }
        text += "\n";
        for (const SyncRecord& r : contents.records) {
            char attributes[8];
            std::snprintf(attributes, sizeof attributes, "%02x", DesktopAttributes(r));
            text += "    " + std::to_string(r.GetId()) + " \"" + TextOf(r) + "\" c" + std::to_string(r.GetCategory()) +
                    " " + attributes + "\n";
        }
        return text;
    }

    std::string Report() {
        std::string text = label_.empty() ? "" : label_ + "\n";
        if (!failure_.empty()) text += "failed: " + failure_ + "\n";
        text += "history:\n";
        for (const std::string& line : history_) text += "  " + line + "\n";
        text += "files:\n";
        for (MirrorDatabase& db : databases_)
            for (const std::string& path : DatabaseFiles(db)) text += FileText(db, path);
        return text;
    }

    MirrorTotals totals_;

private:
    std::string label_;
    MemoryFileSystem memory_;
    FaultFileSystem faults_{&memory_};
    CutOffFiles cut_{&faults_};
    handheld::SimHandheld handheld_;
    handheld::SimLog log_;
    Platform platform_;
    std::vector<MirrorDatabase> databases_;
    std::vector<std::string> history_;
    std::string failure_;
};

MirrorHistory::MirrorHistory(int databases, std::string label)
    : world_(std::make_unique<MirrorWorld>(databases, std::move(label))) {
    world_->totals_.histories = 1;
}
MirrorHistory::~MirrorHistory() = default;

bool MirrorHistory::Start(int db, int records) { return world_->Start(db, records); }
int MirrorHistory::Add(int db, MirrorSide side, bool freshDesktopId) { return world_->Add(db, side, freshDesktopId); }
// The scripted operations name records by number: the first record of the
// number live on the side.
bool MirrorHistory::Edit(int db, MirrorSide side, int record) {
    return world_->Edit(db, side, world_->IndexOf(world_->Db(db), side, record), nullptr);
}
bool MirrorHistory::EditBoth(int db, int record, bool sameContent) {
    return world_->EditBoth(db, world_->IndexOf(world_->Db(db), MirrorSide::kHandheld, record), sameContent);
}
bool MirrorHistory::Delete(int db, MirrorSide side, int record) {
    return world_->Remove(db, side, world_->IndexOf(world_->Db(db), side, record), false, DesktopArchive::kArchived);
}
bool MirrorHistory::Archive(int db, MirrorSide side, int record, DesktopArchive mark) {
    return world_->Remove(db, side, world_->IndexOf(world_->Db(db), side, record), true, mark);
}
int MirrorHistory::AddArchived(int db) {
    const int record = world_->Add(db, MirrorSide::kDesktop, false);
    return record && Archive(db, MirrorSide::kDesktop, record) ? record : 0;
}
bool MirrorHistory::TogglePrivate(int db, MirrorSide side, int record) {
    return world_->TogglePrivate(db, side, world_->IndexOf(world_->Db(db), side, record));
}
bool MirrorHistory::Move(int db, MirrorSide side, int record, int category) {
    return world_->Move(db, side, world_->IndexOf(world_->Db(db), side, record), category);
}
bool MirrorHistory::AddCategory(int db, MirrorSide side) { return world_->AddCategory(db, side); }
bool MirrorHistory::RenameCategory(int db, MirrorSide side, int index) { return world_->RenameCategory(db, side, index); }
bool MirrorHistory::DeleteCategory(int db, MirrorSide side, int index) { return world_->DeleteCategory(db, side, index); }
void MirrorHistory::RemoveDesktopFile(int db) { world_->RemoveDesktopFile(db); }
bool MirrorHistory::Sync(int db, int32_t syncType, const MirrorFault& fault) { return world_->Sync(db, syncType, fault); }
void MirrorHistory::RandomEdits(int db, Choices& choices) { world_->RandomEdits(db, choices); }
bool MirrorHistory::RandomSync(int db, Choices& choices) { return world_->RandomSync(db, choices); }
bool MirrorHistory::Failed() const { return world_->Failed(); }
std::string MirrorHistory::Report() const { return world_->Report(); }
const MirrorTotals& MirrorHistory::Totals() const { return world_->totals_; }

std::string RunRandomHistory(Choices& choices, const std::string& label, MirrorTotals* totals) {
    const int databases = choices.Percent(20) ? 2 : 1;
    MirrorHistory history(databases, label);
    for (int db = 0; db < databases; ++db) history.Start(db, static_cast<int>(choices.Below(16)));
    const uint32_t runs = 2 + choices.Below(9);
    for (uint32_t i = 0; i < runs && !history.Failed(); ++i) {
        const int db = static_cast<int>(choices.Below(static_cast<uint32_t>(databases)));
        history.RandomEdits(db, choices);
        history.RandomSync(db, choices);
    }
    // A last clean run of every database, so that an interrupted end is
    // judged too.
    for (int db = 0; db < databases && !history.Failed(); ++db) history.Sync(db, kFastSync, {});
    if (totals) totals->Add(history.Totals());
    return history.Failed() ? history.Report() : "";
}

}  // namespace zov::test
