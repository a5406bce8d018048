// The windows file layer against Windows itself: text files give the bytes
// the C runtime's own text mode gives, and locks and exclusive opens hold
// against another process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "tests/test_support.h"

namespace {

const char kChildVariable[] = "ZOV_FILES_CHILD";

// Bytes as the runtime's "rt" delivers them, line by line through fgets.
std::string RuntimeTextRead(const std::string& path) {
    std::string lines;
    std::FILE* file = std::fopen(path.c_str(), "rt");
    if (!file) return "<cannot open>";
    char line[16];
    while (std::fgets(line, sizeof line, file)) lines += std::string(line) + "|";
    std::fclose(file);
    return lines;
}

std::string LayerTextRead(const std::string& path) {
    std::string lines;
    auto file = zov::DefaultFileSystem()->OpenText(path.c_str(), zov::TextMode::kRead);
    if (!file) return "<cannot open>";
    char line[16];
    while (file->Gets(line, sizeof line)) lines += std::string(line) + "|";
    return lines;
}

const char* const kTexts[] = {
    "one\r\ntwo\r\n", "a\rb\nc\r", "a\r\r\nb", "a\r\nb\x1A" "c\r\nd\n", "a\r\x1A" "b", "\x1A" "abc",
    "no newline at all, longer than a line buffer", "\r\n\r\n\n\r", "x\r\n\x1A",
};

TEST(FilesBinding, TextFilesReadAsTheRuntimesTextMode) {
    zov::test::TempDir folder;
    const std::string path = (folder.path() / "in.csv").string();
    for (const char* text : kTexts) {
        zov::test::WriteFile(path, text);
        EXPECT_EQ(LayerTextRead(path), RuntimeTextRead(path)) << "for the bytes of \"" << text << "\"";
    }
}

TEST(FilesBinding, TextFilesWriteAsTheRuntimesTextMode) {
    zov::test::TempDir folder;
    const std::string ours = (folder.path() / "ours.csv").string();
    const std::string theirs = (folder.path() / "theirs.csv").string();
    for (const char* text : kTexts) {
        auto file = zov::DefaultFileSystem()->OpenText(ours.c_str(), zov::TextMode::kWrite);
        ASSERT_TRUE(file);
        file->Puts(text);
        ASSERT_TRUE(file->Close());
        std::FILE* runtime = std::fopen(theirs.c_str(), "wt");
        ASSERT_TRUE(runtime);
        std::fputs(text, runtime);
        std::fclose(runtime);
        EXPECT_EQ(zov::test::ReadFile(ours), zov::test::ReadFile(theirs)) << "for \"" << text << "\"";
    }
}

// This program again, running only the child test below with `action` and
// `path`; its exit status (0 when the child's checks held). The child's
// output goes nowhere, so that the suite's reading of this program's
// results sees only the parent's.
DWORD RunChild(const std::string& action, const std::string& path) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string command = std::string("\"") + program +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=FilesBindingChild.*";
    const std::string value = action + "|" + path;
    SetEnvironmentVariableA(kChildVariable, value.c_str());
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nowhere = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nowhere;
    startup.hStdError = nowhere;
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kChildVariable, nullptr);
    if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
    if (!started) return 255;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

// The other process's side: "refused" expects the lock and the file to be
// held by the parent, "free" expects to get both. Disabled, so that it runs
// only when the cross-process test below starts it.
TEST(FilesBindingChild, DISABLED_ChecksWhatTheParentHolds) {
    const char* value = std::getenv(kChildVariable);
    ASSERT_NE(value, nullptr) << "runs as the child of the cross-process test only";
    const std::string text = value;
    const std::string action = text.substr(0, text.find('|'));
    const std::string folder = text.substr(text.find('|') + 1);
    zov::FileSystem* files = zov::DefaultFileSystem();
    const bool expectFree = action == "free";
    EXPECT_EQ(files->LockFile((folder + "\\handheld.lock").c_str(), zov::LockWait::kNoWait) != nullptr,
              expectFree);
    EXPECT_EQ(files->Open((folder + "\\GenericDB.DAT").c_str(), zov::OpenMode::kReadWrite) != nullptr,
              expectFree);
}

TEST(FilesBinding, LocksAndExclusiveOpensHoldAgainstAnotherProcess) {
    zov::test::TempDir folder;
    zov::FileSystem* files = zov::DefaultFileSystem();
    const std::string base = folder.str();
    auto lock = files->LockFile((base + "\\handheld.lock").c_str(), zov::LockWait::kNoWait);
    auto database = files->Open((base + "\\GenericDB.DAT").c_str(), zov::OpenMode::kReadWriteNew);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(database);
    EXPECT_EQ(RunChild("refused", base), 0u);
    lock.reset();
    database.reset();
    EXPECT_EQ(RunChild("free", base), 0u);
}

}  // namespace
