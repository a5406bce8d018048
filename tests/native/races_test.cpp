// Runs at the same time on one folder pair, as users and schedulers start
// them: every configure keeps every other user's action, every list load
// leaves whole lists and a whole log, and each run's exit status tells the
// truth. A run that finds the handheld busy waits, or with --no-wait gives
// up at once with one line. Mirrors from two handhelds into one desktop
// folder take turns with its desktop file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "handheld/card_folder.h"
#include "tests/memo_database.h"
#include "platform/files.h"
#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

// A run's output without its closing changed line, which names whatever
// the other runs changed in the same folders meanwhile too; the line itself
// must be there.
std::string WithoutChangedLine(std::string output) {
    // A run that waited long for a lock says so first; that is no fault.
    const std::string note = "zovsync: waiting for ";
    while (output.rfind(note, 0) == 0) output.erase(0, output.find('\n') + 1);
    const size_t last = output.rfind("changed: ");
    if (last == std::string::npos || (last > 0 && output[last - 1] != '\n') || output.back() != '\n')
        return output + "(no changed line)";
    return output.substr(0, last);
}

constexpr int kUsers = 20;
constexpr int kListLoads = 10;
constexpr int kRounds = 20;
// What the sample lists hold.
constexpr size_t kSampleFoods = 30;
constexpr size_t kSampleExercises = 26;

class Races : public ::testing::Test {
protected:
    std::string Zovsync(const std::string& args) const { return ZovsyncFrom(handheld, args); }
    std::string ZovsyncFrom(const test::TempDir& handheldFolder, const std::string& args) const {
        return std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(handheldFolder.str()) +
               " --user-folder " + test::ShellQuote(desktop.str()) + " " + args;
    }

    // Starts every command at once, each its own process, and waits for all:
    // their exit statuses and what each printed (stdout and stderr).
    std::vector<test::CommandResult> RunAtOnce(const std::vector<std::string>& commands) {
        std::string script;
        for (size_t i = 0; i < commands.size(); ++i) {
            const std::string out = test::ShellQuote((work.path() / ("out." + std::to_string(i))).string());
            const std::string rc = test::ShellQuote((work.path() / ("rc." + std::to_string(i))).string());
            script += "( " + commands[i] + " >" + out + " 2>&1 </dev/null; echo $? >" + rc + " ) & ";
        }
        script += "wait";
        const test::CommandResult all = test::RunCommand(script);
        EXPECT_EQ(all.status, 0) << all.output;
        std::vector<test::CommandResult> results;
        for (size_t i = 0; i < commands.size(); ++i) {
            const std::string rc = test::ReadFile(work.path() / ("rc." + std::to_string(i)));
            results.push_back({rc.empty() ? -1 : std::stoi(rc), test::ReadFile(work.path() / ("out." + std::to_string(i)))});
        }
        return results;
    }

    size_t Records(const std::string& database) const {
        handheld::PdbFile file;
        std::string error;
        EXPECT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(), handheld.str(), database, &file, &error)) << error;
        return file.records.size();
    }

    test::TempDir handheld;
    test::TempDir desktop;
    test::TempDir work;
};

// Each user's chosen action: one of the four, some as the default.
int UserAction(int user) {
    static const int kActions[] = {0, 3, 2, 6};
    return kActions[user % 4];
}
bool UserSetsDefault(int user) { return user % 3 == 0; }

TEST_F(Races, ConcurrentConfiguresAndListLoadsLoseNothing) {
    static const char* const kWords[] = {"report", "handheld", "desktop", "nothing"};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove_all(handheld.path());
        std::filesystem::remove_all(desktop.path());
        ASSERT_EQ(test::RunCommand(Zovsync("sample --days 2")).status, 0);

        std::vector<std::string> commands;
        for (int user = 0; user < kUsers; ++user)
            commands.push_back(Zovsync("--user U" + std::to_string(user) + " configure --action " +
                                       kWords[user % 4] + (UserSetsDefault(user) ? " --default" : "")));
        for (int load = 0; load < kListLoads; ++load) commands.push_back(Zovsync("sync --type 3"));
        const std::vector<test::CommandResult> results = RunAtOnce(commands);

        for (int user = 0; user < kUsers; ++user) {
            const test::CommandResult& run = results[static_cast<size_t>(user)];
            const int action = UserAction(user);
            EXPECT_EQ(run.status, 0) << run.output;
            const std::string defaultText =
                UserSetsDefault(user) ? std::string(kWords[user % 4]) + " (" + std::to_string(action) + ")" : "report (0)";
            EXPECT_EQ(WithoutChangedLine(run.output), "stored: default " + defaultText + ", next " + kWords[user % 4] +
                                                          " (" + std::to_string(action) + ")\n");
        }
        // One line per user, each with what that user chose.
        const std::string actions = test::ReadFile(desktop.path() / "ZOVDietActions.txt");
        EXPECT_EQ(std::count(actions.begin(), actions.end(), '\n'), kUsers) << actions;
        for (int user = 0; user < kUsers; ++user) {
            const std::string line = "U" + std::to_string(user) + "\t" +
                                     std::to_string(UserSetsDefault(user) ? UserAction(user) : 0) + "\t" +
                                     std::to_string(UserAction(user)) + "\n";
            EXPECT_NE(("\n" + actions).find("\n" + line), std::string::npos) << line << actions;
        }

        for (int load = 0; load < kListLoads; ++load) {
            const test::CommandResult& run = results[static_cast<size_t>(kUsers + load)];
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(WithoutChangedLine(run.output),
                      "log 20 ZOVDiet. 30 foods copied to handheld.\n"
                      "log 20 ZOVDiet. 26 exercises copied to handheld.\n");
        }
        EXPECT_EQ(Records("ZOVFoodDb"), kSampleFoods);
        EXPECT_EQ(Records("ZOVExerDb"), kSampleExercises);
        // Every run's entries reached the log, each run's after its line.
        const std::string log = test::ReadFile(desktop.path() / "HotSync.log");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3 * kListLoads) << log;
        if (HasFailure()) break;
    }
}

TEST_F(Races, ABusyHandheldMakesARunWaitOrGiveUp) {
    ASSERT_EQ(test::RunCommand(Zovsync("sample --days 2")).status, 0);
    ASSERT_EQ(test::RunCommand(Zovsync("sync --type 3")).status, 0);
    const std::string food = test::ReadFile(handheld.path() / "ZOVFoodDb.pdb");
    const std::string log = test::ReadFile(desktop.path() / "HotSync.log");
    test::WriteFile(desktop.path() / "ToHH" / "ZOVFoodDb.csv", "Categories\n0,Unfiled\n\nCategory\n0,Water,Drink,1\n");

    // Another synchronisation holds the handheld.
    std::unique_ptr<FileLock> held = DefaultFileSystem()->LockFile(
        handheld::JoinPath(handheld.str(), handheld::kCardLockFileName).c_str(), LockWait::kNoWait);
    ASSERT_TRUE(held);

    const test::CommandResult refused = test::RunCommand(Zovsync("sync --type 3 --no-wait"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output,
              "zovsync: the handheld folder '" + handheld.str() + "' is in use by another synchronisation\n"
              "changed: nothing\n");
    EXPECT_EQ(test::ReadFile(handheld.path() / "ZOVFoodDb.pdb"), food);
    EXPECT_EQ(test::ReadFile(desktop.path() / "HotSync.log"), log) << "a refused run logs nothing";

    // Without --no-wait the run waits for the lock and cannot finish while
    // it is held.
    const std::string done = (work.path() / "done").string();
    std::thread waiting([&] {
        EXPECT_EQ(test::RunCommand(Zovsync("sync --type 3") + " && touch " + test::ShellQuote(done)).status, 0);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(done)) << "the run went on while the handheld was held";
    EXPECT_EQ(test::ReadFile(handheld.path() / "ZOVFoodDb.pdb"), food);
    held.reset();
    waiting.join();
    EXPECT_TRUE(std::filesystem::exists(done));
    EXPECT_EQ(Records("ZOVFoodDb"), 1u);
}

// Two handhelds mirrored into one desktop folder at once, each with a memo
// of its own added: the desktop file must end with both, every round, and
// each run must say it succeeded.
TEST_F(Races, TwoHandheldsMirroredIntoOneDesktopFolderLoseNoMemo) {
    const test::TempDir second;
    const test::TempDir* const handhelds[] = {&handheld, &second};
    const std::string tool = "perl " + test::ShellQuote(std::string(ZOV_SOURCE_DIR) + "/tests/native/memo_tool.pl");
    std::string error;
    ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(),
                                            handheld.str(), test::MemoFile({test::Memo(1, 0, "First memo")}), &error))
        << error;
    ASSERT_EQ(test::RunCommand(Zovsync("mirror MemoDB")).status, 0);
    ASSERT_EQ(test::RunCommand(ZovsyncFrom(second, "mirror MemoDB")).status, 0) << "the second handheld's copy";

    std::vector<std::string> expected = {"First memo"};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> commands;
        for (size_t side = 0; side < 2; ++side) {
            handheld::PdbFile file;
            ASSERT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                                   handhelds[side]->str(), "MemoDB", &file, &error)) << error;
            const std::string text = "Round " + std::to_string(round) + " on handheld " + std::to_string(side);
            file.records.push_back(test::Memo(static_cast<uint32_t>(1000 + 2 * round + side), test::kDirty, text));
            ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(),
                                                    handhelds[side]->str(), file, &error)) << error;
            expected.push_back(text);
            commands.push_back(ZovsyncFrom(*handhelds[side], "mirror MemoDB"));
        }
        for (const test::CommandResult& run : RunAtOnce(commands)) EXPECT_EQ(run.status, 0) << run.output;

        const std::string memos = (desktop.path() / "MemoDB" / "GenericDB.DAT").string();
        const test::CommandResult dump = test::RunCommand(tool + " dump-desktop " + test::ShellQuote(memos));
        ASSERT_EQ(dump.status, 0) << dump.output;
        for (const std::string& text : expected)
            EXPECT_NE(dump.output.find(" - " + text + "\n"), std::string::npos) << text << " lost:\n" << dump.output;
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace zov
