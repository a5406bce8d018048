// Whole runs of the host handed the in-memory file layer: the folders it
// checks, the actions it stores, the handheld it serves and the report the
// conduit writes are all found in that layer, and the disk is not touched
// (but for the one run on the disk the report is compared with).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/sample.h"
#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/platform.h"

namespace zov::host {
namespace {

// A root no disk of a test machine has.
const char kRoot[] = "/zovsync-memory-only";
const char kDesktop[] = "/zovsync-memory-only/desktop";
const char kHandheld[] = "/zovsync-memory-only/handheld";

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class HostOnMemoryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform.files = &files;
        for (const char* folder : {kRoot, kDesktop, kHandheld}) ASSERT_TRUE(files.CreateFolder(folder));
    }
    void TearDown() override {
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(kRoot, error)) << "the run reached the disk";
    }

    Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--handheld", kHandheld, "--user-folder", kDesktop});
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        Outcome outcome;
        outcome.status = RunHost(platform, args);
        outcome.out = ::testing::internal::GetCapturedStdout();
        outcome.err = ::testing::internal::GetCapturedStderr();
        return outcome;
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(files, path.c_str(), &bytes)) << path;
        return bytes;
    }

    // The report of a sample diary of `days` days, from a run of the host on
    // the disk, in a temporary folder.
    static std::string DiskReport(int days) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path root = fs::temp_directory_path(error) / ("zovsync-disk-" + std::to_string(::getpid()));
        fs::create_directories(root / "handheld", error);
        fs::create_directories(root / "desktop", error);
        const Platform disk = DefaultPlatform();
        size_t records = 0;
        std::string failure;
        std::string report;
        if (WriteSampleDiary(*disk.files, (root / "handheld").string(), days, &records, &failure)) {
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            const int status = RunHost(disk, {"--handheld", (root / "handheld").string(), "--user-folder",
                                              (root / "desktop").string(), "sync", "--type", "report"});
            ::testing::internal::GetCapturedStdout();
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(status, 0) << err;
            EXPECT_TRUE(ReadWholeFile(*disk.files, (root / "desktop" / "ZOVDiet.csv").string().c_str(), &report));
        }
        fs::remove_all(root, error);
        return report;
    }

    MemoryFileSystem files;
    Platform platform = DefaultPlatform();
};

TEST_F(HostOnMemoryFiles, ConfigureStoresTheActionsInTheLayerItIsHanded) {
    const std::string store = std::string(kDesktop) + "/ZOVDietActions.txt";
    Outcome run = Run({"--user", "Ann", "configure", "--action", "handheld", "--default"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "stored: default handheld (3), next handheld (3)");
    run = Run({"configure", "--user=Bob", "--action=nothing"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "stored: default report (0), next nothing (6)");
    EXPECT_EQ(Read(store), "Ann\t3\t3\nBob\t0\t6\n");

    // A usage error changes nothing.
    run = Run({"--user", "Ann", "configure", "--default"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zovsync: --default needs --action\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(store), "Ann\t3\t3\nBob\t0\t6\n");
}

TEST_F(HostOnMemoryFiles, AFolderOnTheDiskAloneIsNotFound) {
    // The current folder is on the disk, not in the layer.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunHost(platform, {"--user-folder", ".", "configure", "--action", "report"});
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zovsync: user folder not found: '.'\n");
}

TEST_F(HostOnMemoryFiles, TheReportIsWrittenFromTheHandheldInTheLayer) {
    size_t records = 0;
    std::string error;
    ASSERT_TRUE(WriteSampleDiary(files, kHandheld, 3, &records, &error)) << error;

    Outcome run = Run({"sync", "--type", "report"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = Read(std::string(kDesktop) + "/ZOVDiet.csv");
    EXPECT_EQ(report, DiskReport(3)) << "the report a run on the disk writes";
    const std::string log = Read(std::string(kDesktop) + "/HotSync.log");
    EXPECT_EQ(log.rfind("-- ", 0), 0u) << log;
    EXPECT_NE(log.find("user User: zovsync --handheld"), std::string::npos) << log;

    run = Run({"dump", "ZOVDietDb"});
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t count = run.out.find("\nrecords:");
    ASSERT_NE(count, std::string::npos) << run.out;
    EXPECT_EQ(std::stoul(run.out.substr(count + 9)), records) << "the records the sample wrote";

    run = Run({"sync", "--type", "report", "--user", "Ann"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read(std::string(kDesktop) + "/ZOVDiet.csv"), report) << "the same diary, the same report";
}

}  // namespace
}  // namespace zov::host
