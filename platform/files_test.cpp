// The file layer's contract, run against the disk layer of the build (POSIX
// natively, Windows under Wine) and against the memory layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/files.h"
#include "platform/files_test_support.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zov {
namespace {

using test::FileLayer;

const FileLayer kLayers[] = {FileLayer::kDisk, FileLayer::kMemory};

class FileContract : public test::FileLayerFixture, public ::testing::TestWithParam<FileLayer> {
protected:
    void SetUp() override { Use(GetParam()); }
};

std::string LayerTestName(const ::testing::TestParamInfo<FileLayer>& info) {
    return test::FileLayerName(info.param);
}

// --- The four open modes, with and without an existing file ------------------

struct ModeCase {
    const char* name;
    OpenMode mode;
    bool exists;      // "old" is there before the open
    bool opens;
    bool readsOld;    // a read returns "old"
    bool writes;      // a write of "NE" succeeds
    const char* after;  // the file after the write (null: no file)
};

const ModeCase kModeCases[] = {
    {"ReadExisting", OpenMode::kRead, true, true, true, false, "old"},
    {"ReadMissing", OpenMode::kRead, false, false, false, false, nullptr},
    {"WriteExisting", OpenMode::kWrite, true, true, false, true, "NEd"},
    {"WriteMissing", OpenMode::kWrite, false, false, false, false, nullptr},
    {"ReadWriteExisting", OpenMode::kReadWrite, true, true, true, true, "oldNE"},
    {"ReadWriteMissing", OpenMode::kReadWrite, false, true, false, true, "NE"},
    {"ReadWriteNewExisting", OpenMode::kReadWriteNew, true, true, false, true, "NE"},
    {"ReadWriteNewMissing", OpenMode::kReadWriteNew, false, true, false, true, "NE"},
};

class OpenModeContract : public test::FileLayerFixture,
                         public ::testing::TestWithParam<std::tuple<FileLayer, ModeCase>> {
protected:
    void SetUp() override { Use(std::get<0>(GetParam())); }
};

TEST_P(OpenModeContract, OpensReadsAndWritesAsTheModeSays) {
    const ModeCase& c = std::get<1>(GetParam());
    if (c.exists) Put("db.dat", "old");
    std::unique_ptr<BinaryFile> file = files_->Open(Path("db.dat").c_str(), c.mode);
    ASSERT_EQ(file != nullptr, c.opens);
    if (file) {
        char buffer[8] = {};
        size_t got = 99;
        const bool read = file->Read(buffer, sizeof buffer, &got);
        if (c.readsOld) {
            EXPECT_TRUE(read);
            EXPECT_EQ(std::string(buffer, got), "old");
        } else if (read) {
            EXPECT_EQ(got, 0u) << "a file opened for writing only, or emptied, gives nothing";
        }
        EXPECT_EQ(file->Write("NE", 2), c.writes);
        EXPECT_TRUE(file->Close());
    }
    if (c.after)
        EXPECT_EQ(Get("db.dat"), c.after);
    else
        EXPECT_FALSE(files_->FileExists(Path("db.dat").c_str())) << "a failed open creates nothing";
}

INSTANTIATE_TEST_SUITE_P(Layers, OpenModeContract,
                         ::testing::Combine(::testing::ValuesIn(kLayers), ::testing::ValuesIn(kModeCases)),
                         [](const ::testing::TestParamInfo<std::tuple<FileLayer, ModeCase>>& info) {
                             return test::FileLayerName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

// --- Unshared opens -------------------------------------------------------------

TEST_P(FileContract, AFileOpenedExclusivelyCannotBeOpenedTouchedOrEmptied) {
    Put("db.dat", "keep");
    const std::string path = Path("db.dat");
    std::unique_ptr<BinaryFile> held = files_->Open(path.c_str(), OpenMode::kRead);
    ASSERT_TRUE(held);
    for (OpenMode mode : {OpenMode::kRead, OpenMode::kWrite, OpenMode::kReadWrite, OpenMode::kReadWriteNew})
        EXPECT_FALSE(files_->Open(path.c_str(), mode)) << "mode " << static_cast<int>(mode);
    EXPECT_FALSE(files_->OpenText(path.c_str(), TextMode::kRead));
    EXPECT_FALSE(files_->OpenText(path.c_str(), TextMode::kWrite));
    EXPECT_FALSE(files_->RemoveFile(path.c_str()));
    EXPECT_FALSE(ReplaceWholeFile(*files_, path.c_str(), "new"));
    Put("other.dat", "other");
    EXPECT_FALSE(files_->Rename(Path("other.dat").c_str(), path.c_str(), true));
    EXPECT_FALSE(files_->CopyFile(path.c_str(), Path("copy.dat").c_str(), false));
    ASSERT_TRUE(held->Close());

    EXPECT_EQ(Get("db.dat"), "keep") << "nothing emptied or replaced the held file";
    EXPECT_EQ(Names(), (std::vector<std::string>{"db.dat", "other.dat"})) << "no temporary file is left";
    EXPECT_TRUE(files_->Open(path.c_str(), OpenMode::kWrite)) << "closing gave the file free";
}

TEST_P(FileContract, SharedOpensExcludeOnlyExclusiveOnes) {
    Put("list.csv", "a\n");
    const std::string path = Path("list.csv");
    std::unique_ptr<TextFile> first = files_->OpenText(path.c_str(), TextMode::kRead);
    ASSERT_TRUE(first);
    EXPECT_TRUE(files_->OpenText(path.c_str(), TextMode::kRead)) << "two readers share the file";
    EXPECT_FALSE(files_->Open(path.c_str(), OpenMode::kRead));
    EXPECT_TRUE(first->Close());
    EXPECT_TRUE(files_->Open(path.c_str(), OpenMode::kRead));
}

// --- Reads, seeks and sizes -----------------------------------------------------

TEST_P(FileContract, ReadsAreCountedUpToTheEndOfTheFile) {
    Put("db.dat", "abcde");
    std::unique_ptr<BinaryFile> file = files_->Open(Path("db.dat").c_str(), OpenMode::kRead);
    ASSERT_TRUE(file);
    char buffer[3];
    size_t got = 99;
    ASSERT_TRUE(file->Read(buffer, 3, &got));
    EXPECT_EQ(std::string(buffer, got), "abc");
    ASSERT_TRUE(file->Read(buffer, 3, &got));
    EXPECT_EQ(std::string(buffer, got), "de") << "a short read only at the end";
    ASSERT_TRUE(file->Read(buffer, 3, &got));
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(file->Read(buffer, 0, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->Read(buffer, 3, &got)) << "nothing after Close";
    EXPECT_TRUE(file->Close()) << "closing twice returns the first result";
}

TEST_P(FileContract, SeekAndSizeFollowTheWrites) {
    std::unique_ptr<BinaryFile> file = files_->Open(Path("db.dat").c_str(), OpenMode::kReadWriteNew);
    ASSERT_TRUE(file);
    uint64_t size = 99;
    ASSERT_TRUE(file->Size(&size));
    EXPECT_EQ(size, 0u);
    ASSERT_TRUE(file->Write("abc", 3));
    ASSERT_TRUE(file->Seek(5));
    ASSERT_TRUE(file->Write("z", 1));
    ASSERT_TRUE(file->Size(&size));
    EXPECT_EQ(size, 6u);
    ASSERT_TRUE(file->Seek(1));
    char buffer[8];
    size_t got = 0;
    ASSERT_TRUE(file->Read(buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), std::string("bc\0\0z", 5)) << "the gap is zero bytes";
    EXPECT_TRUE(file->Close());
}

// --- Copies ---------------------------------------------------------------------

struct CopyCase {
    const char* name;
    bool destinationExists;
    bool failIfExists;
    bool copies;
};

const CopyCase kCopyCases[] = {
    {"OverExisting", true, false, true},
    {"ToNew", false, false, true},
    {"RefusedOverExisting", true, true, false},
    {"ToNewWithFailIfExists", false, true, true},
};

class CopyContract : public test::FileLayerFixture,
                     public ::testing::TestWithParam<std::tuple<FileLayer, CopyCase>> {
protected:
    void SetUp() override { Use(std::get<0>(GetParam())); }
};

TEST_P(CopyContract, CopiesTheWholeFileOrLeavesTheDestination) {
    const CopyCase& c = std::get<1>(GetParam());
    const std::string source(100000, 's');  // more than one piece of the copy
    Put("Memo.DAT", source);
    if (c.destinationExists) Put("Memo.BAK", "old backup");
    EXPECT_EQ(files_->CopyFile(Path("Memo.DAT").c_str(), Path("Memo.BAK").c_str(), c.failIfExists), c.copies);
    EXPECT_EQ(Get("Memo.BAK"), c.copies ? source : "old backup");
    EXPECT_EQ(Get("Memo.DAT"), source);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Memo.BAK", "Memo.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Layers, CopyContract,
                         ::testing::Combine(::testing::ValuesIn(kLayers), ::testing::ValuesIn(kCopyCases)),
                         [](const ::testing::TestParamInfo<std::tuple<FileLayer, CopyCase>>& info) {
                             return test::FileLayerName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

TEST_P(FileContract, CopyOfAMissingSourceChangesNothing) {
    Put("Memo.BAK", "old backup");
    EXPECT_FALSE(files_->CopyFile(Path("Memo.DAT").c_str(), Path("Memo.BAK").c_str(), false));
    EXPECT_FALSE(files_->CopyFile(Path("Memo.DAT").c_str(), Path("new.BAK").c_str(), false));
    EXPECT_EQ(Names(), std::vector<std::string>{"Memo.BAK"});
    EXPECT_EQ(Get("Memo.BAK"), "old backup");
}

// --- Atomic replacement ---------------------------------------------------------

TEST_P(FileContract, AnAtomicFileReplacesTheDestinationOnlyAtCommit) {
    Put("ZOVDiet.csv", "old report");
    std::unique_ptr<AtomicFile> file = files_->OpenAtomic(Path("ZOVDiet.csv").c_str());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("new ", 4));
    ASSERT_TRUE(file->Write("report", 6));
    EXPECT_EQ(Get("ZOVDiet.csv"), "old report") << "not before the commit";
    EXPECT_EQ(Names().size(), 2u) << "the temporary file sits beside it";
    EXPECT_TRUE(file->Commit());
    EXPECT_TRUE(file->Commit()) << "committing twice returns the first result";
    EXPECT_FALSE(file->Write("x", 1));
    EXPECT_EQ(Get("ZOVDiet.csv"), "new report");
    EXPECT_EQ(Names(), std::vector<std::string>{"ZOVDiet.csv"});
}

TEST_P(FileContract, AnAbandonedAtomicFileLeavesTheDestination) {
    Put("ZOVDiet.csv", "old report");
    {
        std::unique_ptr<AtomicFile> file = files_->OpenAtomic(Path("ZOVDiet.csv").c_str());
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write("half", 4));
    }
    {
        std::unique_ptr<AtomicTextFile> text = files_->OpenAtomicText(Path("ZOVDiet.csv").c_str());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->Puts("half\n"), 5);
    }
    EXPECT_EQ(Get("ZOVDiet.csv"), "old report");
    EXPECT_EQ(Names(), std::vector<std::string>{"ZOVDiet.csv"});
}

// A process number no process has here (above every POSIX pid limit; on
// Windows no such process either).
constexpr char kEndedWritersFile[] = "~7ffffff0-1.tmp";

TEST_P(FileContract, LeftoversOfEndedWritersAreRemovedAndFilesInUseKept) {
    Put(kEndedWritersFile, "half a report");
    Put("~notatemporary.tmp", "kept");
    Put("ZOVDiet.csv", "report");
    std::string writing;
    std::unique_ptr<BinaryFile> open = files_->CreateTemporary(Path("ZOVDiet.csv").c_str(), &writing);
    ASSERT_TRUE(open);
    EXPECT_FALSE(files_->IsLeftover(Path("ZOVDiet.csv").c_str()));
    EXPECT_FALSE(files_->IsLeftover(writing.c_str()));
    EXPECT_EQ(RemoveLeftovers(*files_, root_.c_str()), std::vector<std::string>{kEndedWritersFile});
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(Get("~notatemporary.tmp"), "kept");
    EXPECT_EQ(Get("ZOVDiet.csv"), "report");
}

TEST_P(FileContract, AnAtomicFileCreatesAMissingDestinationAndNeedsItsFolder) {
    std::unique_ptr<AtomicTextFile> text = files_->OpenAtomicText(Path("ZOVDiet.csv").c_str());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Printf("User:,\"%s\"\n", "Ann"), 12);
    EXPECT_TRUE(text->Commit());
    EXPECT_EQ(Get("ZOVDiet.csv"), "User:,\"Ann\"\r\n");
    EXPECT_FALSE(files_->OpenAtomic(Path("no\\such\\ZOVDiet.csv").c_str()));
}

TEST_P(FileContract, RenameReplacesOnlyWhenAsked) {
    Put("a", "A");
    Put("b", "B");
    EXPECT_FALSE(files_->Rename(Path("a").c_str(), Path("b").c_str(), false));
    EXPECT_EQ(Get("b"), "B");
    EXPECT_TRUE(files_->Rename(Path("a").c_str(), Path("b").c_str(), true));
    EXPECT_EQ(Get("b"), "A");
    EXPECT_TRUE(files_->Rename(Path("b").c_str(), Path("c").c_str(), false));
    EXPECT_EQ(Names(), std::vector<std::string>{"c"});
    EXPECT_FALSE(files_->Rename(Path("missing").c_str(), Path("c").c_str(), true));
    EXPECT_EQ(Get("c"), "A");
}

// --- Text mode --------------------------------------------------------------------

struct TextReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // what Gets delivers with a 64-byte buffer
};

const TextReadCase kTextReadCases[] = {
    {"CrLfBecomesLf", "one\r\ntwo\r\n", {"one\n", "two\n"}},
    {"LoneCrStays", "a\rb\nc\r", {"a\rb\n", "c\r"}},
    {"CrCrLfKeepsTheFirstCr", "a\r\r\nb", {"a\r\n", "b"}},
    {"CtrlZEndsTheFile", "a\r\nb\x1A" "c\r\nd\n", {"a\n", "b"}},
    {"CrBeforeCtrlZStays", "a\r\x1A" "b", {"a\r"}},
    {"CtrlZFirst", "\x1A" "abc", {}},
};

class TextReadContract : public test::FileLayerFixture,
                         public ::testing::TestWithParam<std::tuple<FileLayer, TextReadCase>> {
protected:
    void SetUp() override { Use(std::get<0>(GetParam())); }
};

TEST_P(TextReadContract, DeliversLinesAsTheRuntimesTextMode) {
    const TextReadCase& c = std::get<1>(GetParam());
    Put("in.csv", c.bytes);
    std::unique_ptr<TextFile> file = files_->OpenText(Path("in.csv").c_str(), TextMode::kRead);
    ASSERT_TRUE(file);
    std::vector<std::string> lines;
    char line[64];
    while (char* got = file->Gets(line, sizeof line)) lines.emplace_back(got);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(file->Gets(line, sizeof line), nullptr) << "the end of the file stays the end";
    EXPECT_TRUE(file->Close());
}

INSTANTIATE_TEST_SUITE_P(Layers, TextReadContract,
                         ::testing::Combine(::testing::ValuesIn(kLayers), ::testing::ValuesIn(kTextReadCases)),
                         [](const ::testing::TestParamInfo<std::tuple<FileLayer, TextReadCase>>& info) {
                             return test::FileLayerName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

TEST_P(FileContract, TextWritesCrLfForEveryNewlineAndEmptiesTheFile) {
    Put("out.csv", "a much longer old content");
    std::unique_ptr<TextFile> file = files_->OpenText(Path("out.csv").c_str(), TextMode::kWrite);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Puts("a,b\n"), 4);
    EXPECT_EQ(file->Printf("%d,%s\n\n", 7, "x\ry"), 7);
    const std::string big(10000, 'q');
    EXPECT_EQ(file->Puts(big.c_str()), 10000);
    // One write past the write buffer, every third byte a feed (its room
    // grows for the CR LF pairs), with a zero byte and bytes above 0x7F.
    std::string feeds(150000, '\xE9');
    for (size_t i = 0; i < feeds.size(); i += 3) feeds[i] = '\n';
    feeds[7] = '\0';
    EXPECT_EQ(file->Write(feeds.data(), feeds.size()), 150000);
    EXPECT_EQ(file->Puts("end\n"), 4);
    EXPECT_TRUE(file->Close());
    std::string crLf;
    for (const char c : feeds) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Get("out.csv"), "a,b\r\n7,x\ry\r\n\r\n" + big + crLf + "end\r\n");
}

TEST_P(FileContract, LongLinesComeInPieces) {
    Put("long.csv", "abcdefgh\r\n");
    std::unique_ptr<TextFile> file = files_->OpenText(Path("long.csv").c_str(), TextMode::kRead);
    ASSERT_TRUE(file);
    char piece[4];
    for (const char* expected : {"abc", "def", "gh\n"}) {
        ASSERT_NE(file->Gets(piece, sizeof piece), nullptr);
        EXPECT_STREQ(piece, expected);
    }
    EXPECT_EQ(file->Gets(piece, sizeof piece), nullptr);
}

// The runtime's text mode over bytes: CR LF becomes LF, a lone CR stays,
// Ctrl-Z ends the file; then the pieces Gets delivers into `size` bytes.
std::vector<std::string> TextModePieces(const std::string& bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') text += bytes[i];
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
        const size_t feed = text.find('\n', at);
        const size_t end = std::min({feed == std::string::npos ? text.size() : feed + 1, at + size - 1});
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

TEST_P(FileContract, TextReadsMatchTheRuntimesTextModeAcrossItsBuffer) {
    // Long files of short lines, CR LF pairs and lone CRs, some split by the
    // text file's 4 KB buffer, read with buffers of several sizes; zero
    // bytes among them, which the count Gets gives keeps.
    std::mt19937 random(1224);
    const char alphabet[] = {'a', 'b', ',', '\r', '\n', '\r', '\n', '\0', '\xE9'};
    for (size_t size : {2u, 3u, 64u, 255u, 5000u}) {
        std::string bytes(9000 + random() % 300, 'a');
        for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
        if (size == 255u) bytes[8000] = '\x1A';
        Put("in.csv", bytes);
        std::unique_ptr<TextFile> file = files_->OpenText(Path("in.csv").c_str(), TextMode::kRead);
        ASSERT_TRUE(file);
        std::vector<char> piece(size);
        std::vector<std::string> pieces;
        size_t count = 0;
        while (file->Gets(piece.data(), static_cast<int>(size), &count)) pieces.emplace_back(piece.data(), count);
        EXPECT_EQ(count, 0u) << "nothing read at the end";
        EXPECT_EQ(pieces, TextModePieces(bytes, size)) << "buffer of " << size;
    }
}

TEST_P(FileContract, TextFilesNeedAnExistingFileOrFolder) {
    EXPECT_FALSE(files_->OpenText(Path("absent.csv").c_str(), TextMode::kRead));
    EXPECT_FALSE(files_->OpenText(Path("no\\such\\out.csv").c_str(), TextMode::kWrite));
    EXPECT_TRUE(Names().empty());
}

// --- Folders and removal ----------------------------------------------------------

TEST_P(FileContract, FoldersAreCreatedWithTheirParentsAndAreNotFiles) {
    const std::string folder = Path("ToHH\\deep");
    EXPECT_FALSE(files_->FolderExists(folder.c_str()));
    EXPECT_TRUE(files_->CreateFolder(folder.c_str()));
    EXPECT_TRUE(files_->CreateFolder(folder.c_str())) << "an existing folder is fine";
    EXPECT_TRUE(files_->FolderExists(Path("ToHH").c_str()));
    EXPECT_FALSE(files_->FileExists(folder.c_str()));
    for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWriteNew})
        EXPECT_FALSE(files_->Open(folder.c_str(), mode)) << "a folder does not open as a file";
    EXPECT_FALSE(files_->OpenText(folder.c_str(), TextMode::kRead));

    Put("ToHH\\deep\\b.csv", "b");
    Put("ToHH\\a.csv", "a");
    std::vector<std::string> names;
    ASSERT_TRUE(files_->ListFolder(Path("ToHH").c_str(), &names));
    EXPECT_EQ(names, std::vector<std::string>{"a.csv"}) << "files only, not sub-folders or their files";
    EXPECT_FALSE(files_->ListFolder(Path("ToHH\\a.csv").c_str(), &names));
    EXPECT_FALSE(files_->CreateFolder(Path("ToHH\\a.csv\\x").c_str())) << "a file stands in the way";
}

TEST_P(FileContract, RemoveFileRemovesFilesOnly) {
    Put("a.csv", "a");
    ASSERT_TRUE(files_->CreateFolder(Path("sub").c_str()));
    EXPECT_TRUE(files_->RemoveFile(Path("a.csv").c_str()));
    EXPECT_FALSE(files_->FileExists(Path("a.csv").c_str()));
    EXPECT_FALSE(files_->RemoveFile(Path("a.csv").c_str())) << "there was none";
    EXPECT_FALSE(files_->RemoveFile(Path("sub").c_str()));
    EXPECT_TRUE(files_->FolderExists(Path("sub").c_str()));
}

// --- Locks ------------------------------------------------------------------------

TEST_P(FileContract, ALockExcludesEveryOtherHolderUntilReleased) {
    const std::string path = Path("handheld.lock");
    std::unique_ptr<FileLock> held = files_->LockFile(path.c_str(), LockWait::kNoWait);
    ASSERT_TRUE(held);
    EXPECT_TRUE(files_->FileExists(path.c_str())) << "the lock file is created";
    EXPECT_FALSE(files_->LockFile(path.c_str(), LockWait::kNoWait));
    held.reset();
    std::unique_ptr<FileLock> again = files_->LockFile(path.c_str(), LockWait::kNoWait);
    EXPECT_TRUE(again) << "released at destruction";
    again.reset();
    EXPECT_TRUE(files_->FileExists(path.c_str())) << "the lock file stays";
    EXPECT_FALSE(files_->LockFile(Path("no\\such\\x.lock").c_str(), LockWait::kNoWait));
}

TEST_P(FileContract, AWaitingLockGetsItWhenTheHolderLetsGo) {
    const std::string path = Path("handheld.lock");
    std::unique_ptr<FileLock> held = files_->LockFile(path.c_str(), LockWait::kNoWait);
    ASSERT_TRUE(held);
    std::atomic<bool> released{false};
    std::future<bool> waiter = std::async(std::launch::async, [&] {
        std::unique_ptr<FileLock> lock = files_->LockFile(path.c_str(), LockWait::kWait);
        return lock != nullptr && released.load();
    });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the waiter waits while the lock is held";
    released = true;
    held.reset();
    EXPECT_TRUE(waiter.get()) << "it got the lock, and only after the release";
}

#if !defined(_WIN32)
// In a forked child: closes the descriptors inherited from the parent but
// `keep`, so that the child holds none of the parent's locks and is another
// process to them, as a program started anew would be.
void ForgetInheritedFiles(int keep = -1) {
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep) close(fd);
}

// Another process: forks a child that runs `body` and exits with its result
// (0 when it returned true), and returns that exit status.
template <typename Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        ForgetInheritedFiles();
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DiskFileLayer, LocksAndExclusiveOpensHoldAcrossProcesses) {
    test::TempDir folder;
    FileSystem* files = DefaultFileSystem();
    const std::string lock = folder.hostFolder() + "handheld.lock";
    const std::string db = folder.hostFolder() + "GenericDB.DAT";
    std::unique_ptr<FileLock> held = files->LockFile(lock.c_str(), LockWait::kNoWait);
    ASSERT_TRUE(held);
    std::unique_ptr<BinaryFile> open = files->Open(db.c_str(), OpenMode::kReadWriteNew);
    ASSERT_TRUE(open);
    ASSERT_TRUE(open->Write("held", 4));
    EXPECT_EQ(InChild([&] {
                  return !files->LockFile(lock.c_str(), LockWait::kNoWait) &&
                         !files->Open(db.c_str(), OpenMode::kReadWriteNew) &&
                         !files->OpenText(db.c_str(), TextMode::kRead);
              }),
              0)
        << "the child is refused the lock and the file";
    EXPECT_TRUE(open->Close());
    EXPECT_EQ(test::ReadFile(files->MapPath(db.c_str())), "held") << "the child's open emptied nothing";

    // A child that waits gets the lock once this process lets it go.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        ForgetInheritedFiles(ready[1]);
        char byte = 0;
        const bool refused = !files->LockFile(lock.c_str(), LockWait::kNoWait);
        (void)!write(ready[1], &byte, 1);
        std::unique_ptr<FileLock> waited = files->LockFile(lock.c_str(), LockWait::kWait);
        _exit(refused && waited ? 0 : 1);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    held.reset();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(InChild([&] { return files->LockFile(lock.c_str(), LockWait::kNoWait) != nullptr; }), 0)
        << "the child's lock ended with the child";
}

// A file reached through a symbolic link is replaced where the link leads,
// in the target's own folder: the link stays a link.
TEST(DiskFileLayer, AReplaceThroughASymbolicLinkReplacesItsTarget) {
    test::TempDir linkFolder;
    test::TempDir targetFolder;
    FileSystem* files = DefaultFileSystem();
    const std::string target = targetFolder.hostFolder() + "Memo.DAT";
    const std::string link = linkFolder.hostFolder() + "Memo.DAT";
    const std::string copied = linkFolder.hostFolder() + "Memo.BAK";
    ASSERT_TRUE(ReplaceWholeFile(*files, target.c_str(), "old"));
    ASSERT_EQ(symlink(files->MapPath(target.c_str()).c_str(), files->MapPath(link.c_str()).c_str()), 0);
    // A relative link, to a link: followed to the end.
    ASSERT_EQ(symlink("Memo.DAT", files->MapPath(copied.c_str()).c_str()), 0);

    EXPECT_TRUE(ReplaceWholeFile(*files, link.c_str(), "new"));
    EXPECT_EQ(test::ReadFile(files->MapPath(target.c_str())), "new");
    EXPECT_TRUE(files->CopyFile(target.c_str(), copied.c_str(), false));
    EXPECT_TRUE(std::filesystem::is_symlink(files->MapPath(link.c_str())));
    EXPECT_TRUE(std::filesystem::is_symlink(files->MapPath(copied.c_str())));
    EXPECT_EQ(test::ReadFile(files->MapPath(target.c_str())), "new");
    EXPECT_EQ(test::ListFiles(targetFolder.path()), std::vector<std::string>{"Memo.DAT"});
    EXPECT_EQ(test::ListFiles(linkFolder.path()), (std::vector<std::string>{"Memo.BAK", "Memo.DAT"}));
}

TEST(DiskFileLayer, MapsBackslashesToSlashes) {
    EXPECT_EQ(DefaultFileSystem()->MapPath("C:\\Users\\a\\ToHH\\ZOVFoodDb.csv"), "C:/Users/a/ToHH/ZOVFoodDb.csv");
}
#endif

INSTANTIATE_TEST_SUITE_P(Layers, FileContract, ::testing::ValuesIn(kLayers), LayerTestName);

}  // namespace
}  // namespace zov
