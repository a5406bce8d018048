#include "bench/jobs.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"
#include "host/commands.h"
#include "host/file_changes.h"
#include "host/sample.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "stores/desktop_file_layout.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_file_writer.h"

namespace zov::bench {

namespace fs = std::filesystem;

const Job kJobs[7] = {Job::kReport,     Job::kMirrorFast,           Job::kMirrorSlow, Job::kMirrorCopyToDesktop,
                      Job::kMirrorCopyToHandheld, Job::kListLoad, Job::kChart};

const char* JobName(Job job) {
    switch (job) {
        case Job::kReport: return "report";
        case Job::kChart: return "chart";
        case Job::kListLoad: return "list load";
        case Job::kMirrorFast: return "mirror fast";
        case Job::kMirrorSlow: return "mirror slow";
        case Job::kMirrorCopyToDesktop: return "mirror copy to desktop";
        case Job::kMirrorCopyToHandheld: return "mirror copy to handheld";
    }
    return "";
}

namespace {

bool IsDiaryJob(Job job) { return job == Job::kReport || job == Job::kChart; }

bool IsMirrorJob(Job job) { return !IsDiaryJob(job) && job != Job::kListLoad; }

constexpr char kMemoDatabase[] = "MemoDB";
constexpr char kMemoFile[] = "Memo.DAT";
// What a desktop edit appends to a memo, and the memos it edits.
constexpr char kDesktopEdit[] = " (edited)";
bool IsDesktopEdit(uint32_t id) { return id % 100 == 51; }

// Sets the modified attribute of the desktop edits' records in a desktop
// file image (the file's writer leaves the status bits out, as the system
// saves them; an application editing the file sets them).
bool MarkDesktopEditsModified(std::vector<uint8_t>* image) {
    uint8_t* bytes = image->data();
    const size_t size = image->size();
    if (size < kDesktopHeaderSize) return false;
    size_t at = kDesktopHeaderSize + GetLittle32(bytes + 76) + GetLittle32(bytes + 80);
    while (at + kDesktopRecordHeadSize <= size) {
        const uint32_t recordSize = GetLittle32(bytes + at);
        if (recordSize < kDesktopRecordHeadSize) return false;
        if (IsDesktopEdit(GetLittle32(bytes + at + 16)))
            PutLittle16(bytes + at + 24, static_cast<uint16_t>(GetLittle16(bytes + at + 24) | kDesktopModified));
        at += recordSize;
    }
    return at == size;
}

bool ReadFile(const fs::path& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// The files of the folders that belong to the job's state: not the log the
// host appends to after every run, nor the folders' lock files.
std::vector<fs::path> StateFiles(const std::vector<fs::path>& folders) {
    std::vector<fs::path> files;
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            const std::string name = it->path().filename().string();
            if (name == "HotSync.log" || name == ".lock") continue;
            files.push_back(it->path());
        }
    }
    return files;
}

// Size and modification time, as finely as the host's changed line tells
// them (the windows build's std::filesystem tells whole seconds only).
using Stamps = std::map<fs::path, std::pair<uintmax_t, int64_t>>;

Stamps Stamp(const std::vector<fs::path>& folders) {
    Stamps stamps;
    for (const fs::path& file : StateFiles(folders)) {
        host::FileMetadata metadata;
        if (host::ReadFileMetadata(file.string(), &metadata)) stamps[file] = {metadata.size, metadata.modified};
    }
    return stamps;
}

// The host's output goes nowhere while a job runs: the harness prints.
// ZOV_BENCH_SHOW=1 in the environment shows it, to see why a job fails.
int RunHostSilently(const std::vector<std::string>& args) {
    const Platform platform = DefaultPlatform();
    const char* show = std::getenv("ZOV_BENCH_SHOW");
    if (show && *show == '1') return host::RunHost(platform, args);
    std::fflush(stdout);
#ifdef _WIN32
    const int saved = _dup(1);
    const int nowhere = _open("NUL", _O_WRONLY);
    _dup2(nowhere, 1);
    _close(nowhere);
#else
    const int saved = dup(1);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    close(nowhere);
#endif
    const int status = host::RunHost(platform, args);
    std::fflush(stdout);
#ifdef _WIN32
    _dup2(saved, 1);
    _close(saved);
#else
    dup2(saved, 1);
    close(saved);
#endif
    return status;
}

// A list of `items` lines in the form the loaders read: the header, the
// categories, then numbered items.
std::string FoodList(uint32_t items) {
    std::string text = "ZOVDiet food list\r\nCategories\r\n0,Unfiled\r\n1,Fruit\r\n2,Vegetables\r\n3,Grains & Bread\r\n\r\n"
                       "Category,Name,Type,Serving size,Serving unit,Calories,Total fat,Cholesterol,Sodium,Carbs,"
                       "Fiber,Sugar,Protein\r\n";
    for (uint32_t i = 0; i < items; ++i) {
        text += std::to_string(i % 4) + ",\"Food item " + std::to_string(i) + ", cooked\",Type " +
                std::to_string(i % 7) + ",1," + std::to_string(i % 2 ? 11 : 7) + "," + std::to_string(50 + i % 400) +
                ",0.3,0,2,25,4.4,19,0.5\r\n";
    }
    return text;
}

std::string ExerciseList(uint32_t items) {
    std::string text = "ZOVDiet exercise list\r\nCategories\r\n\r\nCategory,Name,Type,METs\r\n";
    for (uint32_t i = 0; i < items; ++i)
        text += "1,\"Exercise " + std::to_string(i) + ", moderate\",Cardio," + std::to_string(3 + i % 9) + ".5\r\n";
    return text;
}

}  // namespace

const char* SizeUnit(Job job) { return IsDiaryJob(job) ? "days" : "records"; }

std::vector<uint32_t> JobSizes(Job job) {
    if (IsDiaryJob(job)) return {365, 3650, static_cast<uint32_t>(host::kMaxSampleDays)};
    if (job == Job::kListLoad) return {1000, 10000, 60000};
    return {1000, 10000, 65000};
}

namespace {

// Runs in this process meet the memory earlier runs freed. glibc keeps it
// for the next run or hands it back to the system by a rule of its own: the
// largest block freed so far sets how much free memory it keeps. So a job
// that happens to free one large block ran warm and one that frees none ran
// cold, the same work timed apart by which blocks it freed. Its limits are
// set here to what the largest blocks would set them to, once for all, so
// that every job runs warm (a run of its own, --host, runs cold).
void KeepFreedMemoryForTheNextRun() {
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

}  // namespace

JobFixture::JobFixture(Job job, uint32_t size) : job_(job) {
    KeepFreedMemoryForTheNextRun();
    root_ = fs::temp_directory_path() /
            ("zovbench-jobs-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    handheld_ = root_ / "handheld";
    desktop_ = root_ / "desktop";
    std::error_code code;
    fs::create_directories(handheld_, code);
    fs::create_directories(desktop_, code);
    fs::create_directories(root_ / "floor", code);
    if (code) {
        error_ = "cannot create the folders in " + root_.string();
        return;
    }
    if (!Prepare(size)) return;

    // Every file as it is now, put back before each run of a job that
    // changes its inputs.
    for (const fs::path& file : StateFiles({handheld_, desktop_})) {
        std::string bytes;
        if (!ReadFile(file, &bytes)) {
            error_ = "cannot read " + file.string();
            return;
        }
        saved_.emplace_back(file, std::move(bytes));
    }
    // A first run finds the files the job writes.
    const Stamps before = Stamp({handheld_, desktop_});
    if (!Run()) {
        error_ = std::string("the first run of the ") + JobName(job_) + " failed";
        return;
    }
    for (const auto& [file, stamp] : Stamp({handheld_, desktop_})) {
        const auto was = before.find(file);
        if (was == before.end() || was->second != stamp) outputs_.emplace_back(file, stamp.first);
    }
    if (outputs_.empty()) error_ = std::string("the ") + JobName(job_) + " wrote nothing";
    if (error_.empty() && (job_ == Job::kMirrorFast || job_ == Job::kMirrorSlow)) CheckTwoWayRun();
    if (!Restore()) error_ = "cannot put the inputs back";
}

JobFixture::~JobFixture() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

bool JobFixture::Prepare(uint32_t size) {
    std::string error;
    if (IsDiaryJob(job_)) {
        if (!host::WriteSampleDiary(*DefaultFileSystem(), handheld_.string(), static_cast<int>(size), &records_, &error)) {
            error_ = error;
            return false;
        }
        inputs_ = {handheld_ / "ZOVDietDb.pdb"};
        return true;
    }
    if (job_ == Job::kListLoad) {
        const uint32_t exercises = size / 6;
        const fs::path lists = desktop_ / "ToHH";
        std::error_code code;
        fs::create_directories(lists, code);
        inputs_ = {lists / "ZOVFoodDb.csv", lists / "ZOVExerDb.csv"};
        if (code || !WriteFile(inputs_[0], FoodList(size - exercises)) || !WriteFile(inputs_[1], ExerciseList(exercises))) {
            error_ = "cannot write the lists";
            return false;
        }
        // The handheld's lists as a user has them before a load replaces
        // them: the same lists loaded once.
        records_ = size;
        if (!Run()) {
            error_ = "the lists' first load failed";
            return false;
        }
        return true;
    }
    return PrepareMemos(size) && ChangeMemos(size);
}

// The memo database of `count` records on the handheld, mirrored once to
// the desktop.
bool JobFixture::PrepareMemos(uint32_t count) {
    const handheld::PdbFile file = MemoDatabase(kMemoDatabase, count);
    std::string error;
    if (!handheld::WriteDatabaseFile(*DefaultFileSystem(), handheld_.string(), file, &error)) {
        error_ = error;
        return false;
    }
    const std::vector<std::string> copy = {"--handheld", handheld_.string(), "--user-folder", desktop_.string(),
                                           "mirror",     kMemoDatabase,      "--type",        "2",
                                           "--local",    kMemoFile};
    if (RunHostSilently(copy) != 0) {
        error_ = "the first copy to the desktop failed";
        return false;
    }
    records_ = count;
    return true;
}

// One record in a hundred changed on the handheld (flagged modified, or
// unflagged for a slow synchronisation) and another one in a hundred on the
// desktop, flagged modified as a desktop application marks what it edits.
// The backup holds the state both sides agreed on at the last run (what
// the first copy left), which a slow synchronisation compares each side
// with: every change is found on its own side, none conflicts.
bool JobFixture::ChangeMemos(uint32_t count) {
    handheld::PdbFile file;
    std::string error;
    if (!handheld::ReadDatabaseFile(*DefaultFileSystem(), handheld_.string(), kMemoDatabase, &file, &error)) {
        error_ = error;
        return false;
    }
    for (uint32_t i = 0; i < count; i += 100) {
        file.records[i].data.push_back('!');
        if (job_ != Job::kMirrorSlow) file.records[i].attributes |= 0x40;
    }
    if (!handheld::WriteDatabaseFile(*DefaultFileSystem(), handheld_.string(), file, &error)) {
        error_ = error;
        return false;
    }

    fs::path desktopFile;
    for (const fs::path& candidate : StateFiles({desktop_}))
        if (candidate.filename() == kMemoFile) desktopFile = candidate;
    std::string agreed;
    if (desktopFile.empty() || !ReadFile(desktopFile, &agreed)) {
        error_ = "no desktop file after the first copy";
        return false;
    }
    const fs::path backupFile = fs::path(desktopFile).replace_extension(".BAK");
    inputs_.clear();
    if (job_ != Job::kMirrorCopyToHandheld) inputs_.push_back(handheld_ / "MemoDB.pdb");
    if (job_ != Job::kMirrorCopyToDesktop) inputs_.push_back(desktopFile);
    if (job_ == Job::kMirrorSlow || job_ == Job::kMirrorFast) {
        inputs_.push_back(backupFile);
        if (!WriteFile(backupFile, agreed)) {
            error_ = "cannot write " + backupFile.string();
            return false;
        }
    }
    const Platform platform = DefaultPlatform();
    DesktopFileContents contents;
    if (ReadDesktopFile(platform, reinterpret_cast<const uint8_t*>(agreed.data()), agreed.size(), &contents) != 0) {
        error_ = "cannot read " + desktopFile.string();
        return false;
    }
    // Other records than the handheld's (ids i + 1 for i = 0, 100, ...),
    // so that no record changes on both sides.
    for (SyncRecord& record : contents.records) {
        if (!IsDesktopEdit(record.GetId())) continue;
        std::string text(reinterpret_cast<const char*>(record.DataPointer()), record.DataSize());
        text += kDesktopEdit;
        record.SetData(static_cast<uint32_t>(text.size()), text.data());
    }
    std::vector<uint8_t> image;
    if (WriteDesktopFile(contents, &image) != 0 || !MarkDesktopEditsModified(&image) ||
        !WriteFile(desktopFile, std::string(image.begin(), image.end()))) {
        error_ = "cannot write " + desktopFile.string();
        return false;
    }
    return true;
}

// A fast or slow run brings each side's changes to the other and makes no
// conflict copies: both sides end with the same records, as many as
// before, each side's edits on the other.
bool JobFixture::CheckTwoWayRun() {
    handheld::PdbFile file;
    std::string error;
    std::string bytes;
    DesktopFileContents contents;
    if (!handheld::ReadDatabaseFile(*DefaultFileSystem(), handheld_.string(), kMemoDatabase, &file, &error) ||
        !ReadFile(desktop_ / kMemoFile, &bytes) ||
        ReadDesktopFile(DefaultPlatform(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &contents) !=
            0) {
        error_ = "cannot read the files the " + std::string(JobName(job_)) + " wrote";
        return false;
    }
    if (file.records.size() != records_ || contents.records.size() != records_) {
        error_ = std::string("the ") + JobName(job_) + " left " + std::to_string(file.records.size()) +
                 " records on the handheld and " + std::to_string(contents.records.size()) + " on the desktop, not " +
                 std::to_string(records_);
        return false;
    }
    const auto ends = [](const std::vector<uint8_t>& data, const std::string& end) {
        return data.size() >= end.size() && std::equal(end.begin(), end.end(), data.end() - end.size());
    };
    size_t desktopEdits = 0;
    for (const handheld::PdbRecord& record : file.records)
        if (IsDesktopEdit(record.uniqueId) && ends(record.data, kDesktopEdit)) ++desktopEdits;
    size_t handheldEdits = 0;
    for (const SyncRecord& record : contents.records) {
        const uint8_t* data = record.DataPointer();
        if (record.GetId() % 100 == 1 && record.DataSize() > 0 && data[record.DataSize() - 1] == '!') ++handheldEdits;
    }
    // Ids i + 1 for i = 0, 100, ... on the handheld; 51, 151, ... on the
    // desktop.
    if (handheldEdits != (records_ + 99) / 100 || desktopEdits != (records_ + 49) / 100) {
        error_ = std::string("the ") + JobName(job_) + " brought " + std::to_string(desktopEdits) +
                 " desktop edits to the handheld and " + std::to_string(handheldEdits) + " handheld edits to the desktop";
        return false;
    }
    return true;
}

std::vector<std::string> JobFixture::Arguments() const {
    std::vector<std::string> args = {"--handheld", handheld_.string(), "--user-folder", desktop_.string()};
    const auto add = [&args](std::initializer_list<const char*> more) { args.insert(args.end(), more.begin(), more.end()); };
    switch (job_) {
        case Job::kReport: add({"sync", "--type", "0"}); break;
        case Job::kChart: add({"chart"}); break;
        case Job::kListLoad: add({"sync", "--type", "3"}); break;
        case Job::kMirrorFast: add({"mirror", kMemoDatabase, "--type", "0", "--local", kMemoFile}); break;
        case Job::kMirrorSlow: add({"mirror", kMemoDatabase, "--type", "1", "--local", kMemoFile}); break;
        case Job::kMirrorCopyToDesktop: add({"mirror", kMemoDatabase, "--type", "2", "--local", kMemoFile}); break;
        case Job::kMirrorCopyToHandheld: add({"mirror", kMemoDatabase, "--type", "3", "--local", kMemoFile}); break;
    }
    return args;
}

bool JobFixture::Restore() {
    if (!IsMirrorJob(job_)) return true;
    // What the last run added (archives, a run's mark) goes; the rest is
    // put back.
    std::map<fs::path, const std::string*> wanted;
    for (const auto& [file, bytes] : saved_) wanted[file] = &bytes;
    for (const fs::path& file : StateFiles({handheld_, desktop_})) {
        std::error_code ignored;
        if (wanted.count(file) == 0) fs::remove(file, ignored);
    }
    for (const auto& [file, bytes] : saved_)
        if (!WriteFile(file, bytes)) return false;
    return true;
}

namespace {

// One word for the command processor: quoted, so that spaces and the
// like in a path stay part of it.
std::string CommandWord(const std::string& word) {
#ifdef _WIN32
    return "\"" + word + "\"";  // paths hold no double quote on Windows
#else
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

}  // namespace

bool JobFixture::Run(const std::string& program) {
    if (program.empty()) return RunHostSilently(Arguments()) == 0;
    std::string command = CommandWord(program);
    for (const std::string& arg : Arguments()) command += " " + CommandWord(arg);
#ifdef _WIN32
    command += " > NUL";
    // cmd strips the first and last quote of a line that starts with one.
    command = "\"" + command + "\"";
#else
    command += " > /dev/null";
#endif
    std::fflush(stdout);
    return std::system(command.c_str()) == 0;
}

namespace {

// Makes what was written to `file` reach the disk, as the job's own writes
// do before they take a file's place.
bool WriteThrough(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fdatasync(fileno(file)) == 0;
#endif
}

}  // namespace

bool JobFixture::Floor(bool durable) {
    char chunk[65536];
    bool ok = true;
    for (const fs::path& input : inputs_) {
        std::FILE* in = std::fopen(input.string().c_str(), "rb");
        if (!in) return false;
        size_t got = 0;
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) got += n;
        ok = std::fclose(in) == 0 && got > 0 && ok;
    }
    for (size_t i = 0; i < outputs_.size(); ++i) {
        const uintmax_t size = outputs_[i].second;
        if (buffer_.size() < size) buffer_.resize(static_cast<size_t>(size), ',');
        const fs::path path = root_ / "floor" / std::to_string(i);
        std::FILE* out = std::fopen(path.string().c_str(), "wb");
        if (!out) return false;
        const bool written = std::fwrite(buffer_.data(), 1, static_cast<size_t>(size), out) == size &&
                             (!durable || WriteThrough(out));
        ok = std::fclose(out) == 0 && written && ok;
    }
    return ok;
}

}  // namespace zov::bench

namespace zov::bench {

bool JobFixture::ShellFloor(bool durable) {
#ifdef _WIN32
    (void)durable;
    return false;
#else
    const auto quoted = [](const fs::path& path) { return CommandWord(path.string()); };
    std::string command = "cat";
    for (const fs::path& input : inputs_) command += " " + quoted(input);
    command += " > /dev/null";
    for (size_t i = 0; i < outputs_.size(); ++i)
        command += " && head -c " + std::to_string(outputs_[i].second) + " /dev/zero > " +
                   quoted(root_ / "floor" / std::to_string(i));
    if (durable && !outputs_.empty()) {
        command += " && sync --data";
        for (size_t i = 0; i < outputs_.size(); ++i) command += " " + quoted(root_ / "floor" / std::to_string(i));
    }
    return std::system(command.c_str()) == 0;
#endif
}

handheld::PdbFile MemoDatabase(const char* name, uint32_t count) {
    handheld::PdbFile file;
    file.name = name;
    file.type = handheld::FourCharCode("DATA");
    file.creator = handheld::FourCharCode("memo");
    file.appInfo.assign(276, 0);
    const char* names[] = {"Unfiled", "Business", "Personal", "Travel"};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&file.appInfo[2 + 16 * i], names[i], std::strlen(names[i]));
        file.appInfo[258 + i] = static_cast<uint8_t>(i);
    }
    for (uint32_t i = 0; i < count; ++i) {
        handheld::PdbRecord record;
        record.uniqueId = i + 1;
        record.attributes = static_cast<uint8_t>(i % 4);
        const std::string text = "Memo " + std::to_string(i) + ": a line of text of a typical length";
        record.data.assign(text.begin(), text.end());
        file.records.push_back(record);
    }
    return file;
}

}  // namespace zov::bench
