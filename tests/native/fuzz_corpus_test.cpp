// The fuzz corpora replayed: every committed input of fuzz/corpus/<target>/
// through its target's one-input function, which checks the target's own
// rules (round trips, terminated fields, clean refusals). The fuzz build
// runs the same inputs under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "tests/test_support.h"

namespace zov {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpusRoot = fs::path(ZOV_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<fs::path> CorpusFiles(const std::string& target) {
    std::vector<fs::path> files;
    const fs::path folder = kCorpusRoot / target;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::FuzzTarget> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheTargetsRules) {
    const fuzz::FuzzTarget& target = GetParam();
    const std::vector<fs::path> files = CorpusFiles(target.name);
    ASSERT_FALSE(files.empty()) << "no corpus in " << (kCorpusRoot / target.name);
    for (const fs::path& file : files) {
        const std::string bytes = test::ReadFile(file);
        // An exact-size copy, as libFuzzer hands inputs over.
        const std::vector<uint8_t> input(bytes.begin(), bytes.end());
        EXPECT_EQ(target.run(input.data(), input.size()), "") << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::ValuesIn(fuzz::kFuzzTargets, fuzz::kFuzzTargets + fuzz::kFuzzTargetCount),
                         [](const ::testing::TestParamInfo<fuzz::FuzzTarget>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (*c != '_') name += *c;
                             return name;
                         });

// The fuzz build makes one binary per corpus folder: a folder without a
// target, or a target without a folder, would go unfuzzed or unreplayed.
TEST(FuzzCorpusFolders, MatchTheTargets) {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kCorpusRoot))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    std::vector<std::string> targets;
    for (size_t i = 0; i < fuzz::kFuzzTargetCount; ++i) targets.push_back(fuzz::kFuzzTargets[i].name);
    std::sort(folders.begin(), folders.end());
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(folders, targets);
}

}  // namespace
}  // namespace zov
