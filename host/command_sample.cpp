// sample: a sample handheld diary and sample desktop CSV files, for the
// demo and the benchmarks.
#include <cstdio>
#include <filesystem>

#include "handheld/card_folder.h"
#include "host/command_bodies.h"
#include "host/command_options.h"
#include "host/desktop_files.h"
#include "host/sample.h"
#include "host/sample_lists.h"

namespace zov::host {

int RunSample(HostRun& run, const ParsedOptions& args) {
    const GlobalOptions& options = run.Options();
    FileSystem& files = run.Files();
    const int32_t days = args.Get(kSampleDaysOption).value_or(kDefaultSampleDays);
    // The user's own diary and lists are not overwritten unless asked to.
    if (!args.Get(kSampleForceFlag)) {
        std::vector<std::string> taken = SampleListPaths(options.userFolder);
        taken.insert(taken.begin(), ExistingSampleDiary(files, options.handheld));
        for (const std::string& path : taken) {
            std::error_code error;
            if (!path.empty() && std::filesystem::exists(path, error))
                return Usage("'" + path + "' exists; sample --force overwrites it");
        }
    }
    std::error_code created;
    std::filesystem::create_directories(options.handheld, created);
    std::filesystem::create_directories(options.userFolder, created);
    if (!run.IsFolder(options.handheld) || !run.IsFolder(options.userFolder)) {
        ErrorLine("cannot create the sample folders '" + options.handheld + "' and '" + options.userFolder + "'");
        return 1;
    }
    // Written under both folders' locks, so that no synchronisation reads a
    // diary or list that the sample is replacing, or writes its own back
    // over the new one.
    const std::unique_ptr<FileLock> handheldLock =
        LockSayingSo(files, handheld::JoinPath(options.handheld, handheld::kCardLockFileName),
                     "the handheld folder '" + options.handheld + "'", true);
    const std::unique_ptr<FileLock> desktopLock = LockDesktopFolder(files, options.userFolder);
    if (!handheldLock || !desktopLock) {
        ErrorLine("cannot lock the sample folders '" + options.handheld + "' and '" + options.userFolder + "'");
        return 1;
    }
    std::string error;
    size_t records = 0;
    if (!WriteSampleDiary(files, options.handheld, days, &records, &error)) {
        ErrorLine(error);
        return 1;
    }
    std::printf("sample: ZOVDietDb, %u records for %d days\n", static_cast<unsigned>(records), days);
    if (!WriteSampleLists(files, options.userFolder, &error)) {
        ErrorLine(error);
        return 1;
    }
    std::printf("sample: ToHH%cZOVFoodDb.csv and ToHH%cZOVExerDb.csv\n", kSeparator, kSeparator);
    return 0;
}

}  // namespace zov::host
