// zovsync mirror killed at random moments: a memo database of 20 000
// records, changed on both sides round after round, mirrored by a run that
// is killed (SIGKILL) somewhere within its usual run time and then by one
// that is let finish. After each round every change of either side must be
// live on both sides, both sides must hold the same live records, and no
// record may be missing. A record kept twice is no loss: such extra copies
// are counted and reported. After each kill every database file on both
// sides must still load, and the temporary files the killed run left must
// be gone after the next run, which names them as removed. The report,
// killed the same way, is always a whole old or new report.
//
// ZOV_KILL_ROUNDS sets the number of killed rounds (default 10), ZOV_KILL_SEED
// the random seed (default a fixed one; the seed in use is printed, so that
// a failing long run can be repeated), ZOV_KILL_RECORDS the size of the
// database. ZOV_KILL_HOST names a zovhost.exe to run under Wine in place of
// zovsync, with the folders as Windows paths (the Wine suite's scenario
// tests/wine/scenarios/mirror_kill.sh).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "handheld/card_folder.h"
#include "platform/files.h"
#include "stores/desktop_file_reader.h"
#include "tests/memo_database.h"
#include "tests/test_support.h"

extern char** environ;

namespace zov {
namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr int kAddsPerSide = 5;
constexpr int kFastSync = 0;
constexpr int kSlowSync = 1;
constexpr unsigned kDefaultSeed = 20261231;

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

// How a child run ended.
struct RunEnd {
    bool killed = false;  // by our SIGKILL, before it exited
    int status = -1;      // the exit status when it exited
    Micros took{0};
    std::string output;
};

// One live record as both sides must agree on it.
using Live = std::tuple<uint32_t, int, std::string>;  // id, category, text

// A path as a Windows program under Wine sees it.
std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

class MirrorKill : public ::testing::Test {
protected:
    // The host with both folders and `args`.
    std::vector<std::string> HostCommand(const std::vector<std::string>& args) const {
        std::vector<std::string> argv;
        if (host.empty()) {
            argv = {ZOV_ZOVSYNC, "--handheld", handheld.str(), "--user-folder", desktop.str()};
        } else {
            // wine runs the program in its own process: the kill reaches it.
            argv = {"wine", host, "--handheld", WindowsPath(handheld.str()), "--user-folder",
                    WindowsPath(desktop.str())};
        }
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    std::vector<std::string> MirrorCommand(int type) const {
        return HostCommand({"mirror", test::kMemoDatabase, "--type", std::to_string(type), "--local", "Memo.DAT"});
    }

    // Runs `argv` as a child process, its output in a file; with a delay it
    // is killed once the delay has passed, unless it exited before.
    RunEnd Run(const std::vector<std::string>& argv, const Micros* killAfter = nullptr) {
        const std::string outputPath = (work.path() / "run.out").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        RunEnd end;
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": error " << spawned;
            return end;
        }
        if (killAfter) {
            std::this_thread::sleep_for(*killAfter);
            // Until it is waited for, an exited child stays a zombie under
            // its pid: the signal never reaches another process.
            kill(pid, SIGKILL);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
        }
        end.took = std::chrono::duration_cast<Micros>(Clock::now() - start);
        end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        end.output = test::ReadFile(outputPath);
        return end;
    }

    // A run let finish, which must succeed.
    RunEnd Finish(int type) {
        RunEnd end = Run(MirrorCommand(type));
        EXPECT_EQ(end.status, 0) << end.output;
        EXPECT_FALSE(std::filesystem::exists(RunMark())) << "a finished run leaves its mark of a run in progress";
        return end;
    }
    // What a run leaves beside the desktop file while it changes either side.
    std::filesystem::path RunMark() const { return desktop.path() / "Memo.RUN"; }

    // The temporary files in both folders, as the changed line names them.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> found;
        for (const auto& [label, dir] : {std::make_pair("handheld", &handheld), std::make_pair("desktop", &desktop)})
            for (const std::string& name : test::ListFiles(dir->path()))
                if (IsTemporaryFileName(name)) found.push_back(std::string(label) + "/" + name);
        return found;
    }
    // Every database file on both sides loads: the handheld database, the
    // desktop file and its backup copy.
    void CheckFilesWhole() {
        ReadHandheld();
        ReadDesktop();
        const std::filesystem::path backup = desktop.path() / "Memo.BAK";
        DesktopFileContents contents;
        const std::string bytes = test::ReadFile(backup);
        EXPECT_EQ(ReadDesktopFile(platform, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &contents),
                  0)
            << backup;
    }

    handheld::PdbFile ReadHandheld() {
        handheld::PdbFile file;
        std::string error;
        EXPECT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                               handheld.str(), test::kMemoDatabase, &file, &error)) << error;
        return file;
    }
    void WriteHandheld(const handheld::PdbFile& file) {
        std::string error;
        ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), handheld.str(), file, &error)) << error;
    }
    std::filesystem::path DesktopPath() const { return desktop.path() / "Memo.DAT"; }
    DesktopFileContents ReadDesktop() {
        DesktopFileContents contents;
        const std::string bytes = test::ReadFile(DesktopPath());
        EXPECT_EQ(ReadDesktopFile(platform, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &contents),
                  0);
        return contents;
    }

    std::vector<Live> HandheldLive() {
        std::vector<Live> live;
        for (const handheld::PdbRecord& r : ReadHandheld().records)
            if (!(r.attributes & test::kDeleted))
                live.emplace_back(r.uniqueId, r.attributes & handheld::kPdbRecCategoryMask, test::TextOf(r.data));
        std::sort(live.begin(), live.end());
        return live;
    }
    std::vector<Live> DesktopLive() {
        std::vector<Live> live;
        for (const SyncRecord& r : ReadDesktop().records)
            if (!r.IsDeleted() && !r.IsArchived()) live.emplace_back(r.GetId(), r.GetCategory(), test::TextOf(r));
        std::sort(live.begin(), live.end());
        return live;
    }

    // A text no other version of any record has.
    std::string Version(size_t lineage, int round, const char* side) {
        char text[64];
        std::snprintf(text, sizeof text, "memo %05zu round %03d %s", lineage, round, side);
        everWritten.insert(text);
        return text;
    }

    // The first database, mirrored once to make the desktop file.
    void Start() {
        std::vector<handheld::PdbRecord> memos;
        for (int i = 0; i < records; ++i) {
            current.push_back(Version(current.size(), 0, "first"));
            memos.push_back(test::Memo(static_cast<uint32_t>(i + 1), static_cast<uint8_t>(i % 3), current.back()));
        }
        WriteHandheld(test::MemoFile(memos));
        Finish(kFastSync);
    }

    // Changes 1 % of the records on each side (different records on the two
    // sides) and adds a few, as a handheld and a desktop application mark
    // their changes; each change a version of its own. Returns how many
    // records it changed or added.
    int ChangeBothSides(int round) {
        std::vector<size_t> picks(current.size());
        for (size_t i = 0; i < picks.size(); ++i) picks[i] = i;
        std::shuffle(picks.begin(), picks.end(), random);

        handheld::PdbFile file = ReadHandheld();
        std::map<std::string, size_t> onHandheld;  // live text -> record (the first with it)
        uint32_t lastId = 0;
        for (size_t i = 0; i < file.records.size(); ++i) {
            lastId = std::max(lastId, file.records[i].uniqueId);
            if (!(file.records[i].attributes & test::kDeleted))
                onHandheld.emplace(test::TextOf(file.records[i].data), i);
        }
        for (int n = 0; n < ChangesPerSide(); ++n) {
            const size_t lineage = picks[static_cast<size_t>(n)];
            auto found = onHandheld.find(current[lineage]);
            if (found == onHandheld.end()) {
                ADD_FAILURE() << "'" << current[lineage] << "' is not on the handheld to change";
                continue;
            }
            handheld::PdbRecord& record = file.records[found->second];
            current[lineage] = Version(lineage, round, "handheld");
            record.data.assign(current[lineage].begin(), current[lineage].end());
            record.attributes |= test::kDirty;
        }
        for (int n = 0; n < kAddsPerSide; ++n) {
            current.push_back(Version(current.size(), round, "handheld new"));
            file.records.push_back(test::Memo(++lastId, test::kDirty | 1, current.back()));
        }
        file.uniqueIdSeed = std::max(file.uniqueIdSeed, lastId + 1);
        WriteHandheld(file);

        DesktopFileContents contents = ReadDesktop();
        std::map<std::string, size_t> onDesktop;
        for (size_t i = 0; i < contents.records.size(); ++i)
            if (!contents.records[i].IsDeleted() && !contents.records[i].IsArchived())
                onDesktop.emplace(test::TextOf(contents.records[i]), i);
        std::map<std::string, uint16_t> marked;
        for (int n = ChangesPerSide(); n < 2 * ChangesPerSide(); ++n) {
            const size_t lineage = picks[static_cast<size_t>(n)];
            auto found = onDesktop.find(current[lineage]);
            if (found == onDesktop.end()) {
                ADD_FAILURE() << "'" << current[lineage] << "' is not on the desktop to change";
                continue;
            }
            current[lineage] = Version(lineage, round, "desktop");
            contents.records[found->second].SetData(static_cast<uint32_t>(current[lineage].size()),
                                                    current[lineage].data());
            marked[current[lineage]] = kDesktopModified;
        }
        for (int n = 0; n < kAddsPerSide; ++n) {
            current.push_back(Version(current.size(), round, "desktop new"));
            SyncRecord record(platform);
            record.SetId(0);  // a desktop application's new record has no id yet
            record.SetCategory(2);
            record.SetData(static_cast<uint32_t>(current.back().size()), current.back().data());
            contents.records.push_back(record);
            marked[current.back()] = kDesktopModified;
        }
        std::vector<uint8_t> image;
        EXPECT_EQ(test::DesktopImageWithStatus(contents, marked, &image), 0);
        test::WriteFile(DesktopPath(), std::string(image.begin(), image.end()));
        return 2 * (ChangesPerSide() + kAddsPerSide);
    }

    // After a finished run: the same live records on both sides, every
    // record's latest version live on both, nothing nobody wrote. Returns
    // the live records beyond one per record (the extra copies), by what
    // they are a copy of: "latest" or "older" version, and the kind of
    // change that made it ("desktop new", "handheld", ...).
    std::map<std::string, size_t> CheckBothSides() {
        const std::vector<Live> onHandheld = HandheldLive();
        const std::vector<Live> onDesktop = DesktopLive();
        EXPECT_EQ(onHandheld.size(), onDesktop.size());
        if (onHandheld != onDesktop) {
            std::vector<Live> onlyHandheld, onlyDesktop;
            std::set_difference(onHandheld.begin(), onHandheld.end(), onDesktop.begin(), onDesktop.end(),
                                std::back_inserter(onlyHandheld));
            std::set_difference(onDesktop.begin(), onDesktop.end(), onHandheld.begin(), onHandheld.end(),
                                std::back_inserter(onlyDesktop));
            ADD_FAILURE() << onlyHandheld.size() << " live records only on the handheld (first: "
                          << (onlyHandheld.empty() ? "" : std::get<2>(onlyHandheld.front())) << "), "
                          << onlyDesktop.size() << " only on the desktop (first: "
                          << (onlyDesktop.empty() ? "" : std::get<2>(onlyDesktop.front())) << ")";
        }
        std::map<std::string, size_t> extra;
        for (const auto& [side, live] :
             {std::make_pair("handheld", &onHandheld), std::make_pair("desktop", &onDesktop)}) {
            const bool counting = live == &onHandheld;  // the two sides hold the same copies
            std::map<std::string, size_t> copies;  // live text -> records with it
            for (const Live& record : *live) ++copies[std::get<2>(record)];
            size_t lost = 0;
            std::string firstLost;
            for (const std::string& text : current) {
                auto found = copies.find(text);
                if (found != copies.end()) {
                    if (counting && found->second > 1) extra["latest " + Kind(text)] += found->second - 1;
                    found->second = 0;  // counted; what is left is older versions
                } else if (lost++ == 0) {
                    firstLost = text;
                }
            }
            EXPECT_EQ(lost, 0u) << "latest versions missing on the " << side << ", the first '" << firstLost << "'";
            for (const auto& [text, count] : copies) {
                if (!everWritten.count(text))
                    ADD_FAILURE() << "the " << side << " holds '" << text << "', never written";
                else if (counting && count > 0)
                    extra["older " + Kind(text)] += count;
            }
        }
        return extra;
    }
    // The kind of change that wrote a version: what follows its round.
    static std::string Kind(const std::string& text) { return text.substr(text.find("round ") + 10); }

    int ChangesPerSide() const { return records / 100; }

    const Platform platform = DefaultPlatform();
    const int records = static_cast<int>(EnvNumber("ZOV_KILL_RECORDS", 20000));
    const std::string host = std::getenv("ZOV_KILL_HOST") ? std::getenv("ZOV_KILL_HOST") : "";
    test::TempDir handheld;
    test::TempDir desktop;
    test::TempDir work;
    std::mt19937 random;
    std::vector<std::string> current;  // each record's latest version, by record
    std::set<std::string> everWritten;
};

TEST_F(MirrorKill, KilledRunsLoseNothingOnceARunFinishes) {
    const unsigned rounds = EnvNumber("ZOV_KILL_ROUNDS", 10);
    const unsigned seed = EnvNumber("ZOV_KILL_SEED", kDefaultSeed);
    random.seed(seed);
    std::printf("seed %u, %u killed rounds, %d records, %s\n", seed, rounds, records,
                host.empty() ? ZOV_ZOVSYNC : ("wine " + host).c_str());
    Start();

    // One uninterrupted round of each kind first, for the run times within
    // which the later runs are killed.
    std::map<int, Micros> runTime;
    int changesChecked = 0;
    int round = 1;
    for (int type : {kFastSync, kSlowSync}) {
        changesChecked += ChangeBothSides(round++);
        runTime[type] = Finish(type).took;
        EXPECT_TRUE(CheckBothSides().empty()) << "an uninterrupted run keeps no extra copies";
        std::printf("uninterrupted --type %d: %lld ms\n", type, static_cast<long long>(runTime[type].count() / 1000));
    }
    ASSERT_FALSE(HasFailure());

    int kills = 0;
    int midway = 0;  // kills that stopped a run between its first and its last change
    size_t leftovers = 0;  // temporary files the killed runs left
    std::map<std::string, size_t> extra;
    for (unsigned n = 0; n < rounds; ++n, ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " (seed " + std::to_string(seed) + ")");
        const int type = n % 2 == 0 ? kFastSync : kSlowSync;
        changesChecked += ChangeBothSides(round);
        const Micros delay{std::uniform_int_distribution<long long>(0, runTime[type].count())(random)};
        const RunEnd killed = Run(MirrorCommand(type), &delay);
        const bool marked = std::filesystem::exists(RunMark());
        CheckFilesWhole();
        // Once, leftovers that are certain: of a process number no
        // process has (a kill seldom lands while a file is written).
        if (n == 0)
            for (const test::TempDir* dir : {&handheld, &desktop})
                test::WriteFile(dir->path() / "~7ffffff0-1.tmp", "half a file");
        const std::vector<std::string> left = Leftovers();
        leftovers += left.size();
        if (killed.killed) {
            ++kills;
            if (marked) ++midway;
        } else {
            EXPECT_EQ(killed.status, 0) << "a run that ended before the kill\n" << killed.output;
        }
        // The next run is the next synchronisation as it usually comes: a
        // fast one.
        const RunEnd next = Finish(kFastSync);
        for (const std::string& path : left)
            EXPECT_NE(next.output.find(path + " (removed)"), std::string::npos)
                << "the next run does not name " << path << " as removed:\n" << next.output;
        EXPECT_EQ(Leftovers(), std::vector<std::string>()) << "temporary files after a finished run";
        extra = CheckBothSides();
        std::string copies;
        for (const auto& [kind, count] : extra) copies += " " + std::to_string(count) + " " + kind + ",";
        std::printf("round %d: --type %d %s after %lld ms; extra copies so far:%s\n", round, type,
                    killed.killed ? (marked ? "killed midway" : "killed") : "finished",
                    static_cast<long long>(delay.count() / 1000),
                    copies.empty() ? " none" : copies.substr(0, copies.size() - 1).c_str());
        if (HasFailure()) break;
    }
    size_t copies = 0;
    for (const auto& [kind, count] : extra) copies += count;
    std::printf("%u killed rounds, %d kills landed (%d midway), %d changes checked, %zu extra copies, "
                "%zu live records, %zu temporary files left and removed by the next run\n",
                rounds, kills, midway, changesChecked, copies, current.size() + copies, leftovers);
}

// The report killed at random moments, its diary changing between two
// sizes round after round: the report is always one of the two whole
// reports, and the next run succeeds and removes what the killed one left.
TEST_F(MirrorKill, KilledReportsLeaveTheOldOrTheNewReport) {
    const unsigned rounds = EnvNumber("ZOV_KILL_ROUNDS", 10);
    random.seed(EnvNumber("ZOV_KILL_SEED", kDefaultSeed));
    const std::filesystem::path report = desktop.path() / "ZOVDiet.csv";
    const char* const kDays[] = {"3650", "365"};
    std::string reports[2];
    Micros runTime{0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Run(HostCommand({"sample", "--days", kDays[i], "--force"})).status, 0);
        const RunEnd end = Run(HostCommand({"sync", "--type", "0"}));
        ASSERT_EQ(end.status, 0) << end.output;
        reports[i] = test::ReadFile(report);
        runTime = std::max(runTime, end.took);
    }
    ASSERT_NE(reports[0], reports[1]);
    size_t leftovers = 0;
    int kills = 0;
    for (unsigned n = 0; n < rounds; ++n) {
        SCOPED_TRACE("round " + std::to_string(n + 1));
        const int next = static_cast<int>(n % 2);  // the report before is the other one
        ASSERT_EQ(Run(HostCommand({"sample", "--days", kDays[next], "--force"})).status, 0);
        const Micros delay{std::uniform_int_distribution<long long>(0, runTime.count())(random)};
        kills += Run(HostCommand({"sync", "--type", "0"}), &delay).killed;
        const std::string left = test::ReadFile(report);
        EXPECT_TRUE(left == reports[0] || left == reports[1]) << "a torn report of " << left.size() << " bytes";
        const std::vector<std::string> temporaries = Leftovers();
        leftovers += temporaries.size();
        const RunEnd clean = Run(HostCommand({"sync", "--type", "0"}));
        EXPECT_EQ(clean.status, 0) << clean.output;
        EXPECT_EQ(test::ReadFile(report), reports[next]);
        for (const std::string& path : temporaries)
            EXPECT_NE(clean.output.find(path + " (removed)"), std::string::npos) << clean.output;
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
        if (HasFailure()) break;
    }
    std::printf("%u killed reports, %d kills landed, %zu temporary files left and removed by the next run\n", rounds,
                kills, leftovers);
}

}  // namespace
}  // namespace zov
