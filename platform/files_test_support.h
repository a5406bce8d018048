// The fixture of the file layer's contract tests: one test body runs against
// the build's disk layer (in a fresh temporary folder) and against the
// memory layer, with paths in the host's form (backslashes).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory_files.h"
#include "tests/base_support.h"

namespace zov::test {

enum class FileLayer { kDisk, kMemory };

inline std::string FileLayerName(FileLayer layer) { return layer == FileLayer::kDisk ? "Disk" : "Memory"; }

class FileLayerFixture {
protected:
    void Use(FileLayer layer) {
        if (layer == FileLayer::kDisk) {
            folder_ = std::make_unique<TempDir>();
            files_ = DefaultFileSystem();
            root_ = folder_->hostFolder();
        } else {
            files_ = &memory_;
            root_ = "\\mem\\test\\";
            ASSERT_TRUE(memory_.CreateFolder("\\mem\\test"));
        }
    }

    // `name` in the test's folder, in the host's form.
    std::string Path(const std::string& name) const { return root_ + name; }

    // Replaces the file's bytes (through the layer under test).
    void Put(const std::string& name, const std::string& bytes) {
        std::unique_ptr<BinaryFile> file = files_->Open(Path(name).c_str(), OpenMode::kReadWriteNew);
        ASSERT_TRUE(file) << name;
        ASSERT_TRUE(file->Write(bytes.data(), bytes.size())) << name;
        ASSERT_TRUE(file->Close()) << name;
    }

    // The file's bytes; "<missing>" when it cannot be read.
    std::string Get(const std::string& name) {
        std::string bytes;
        return ReadWholeFile(*files_, Path(name).c_str(), &bytes) ? bytes : "<missing>";
    }

    // The files in the test's folder.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        EXPECT_TRUE(files_->ListFolder(root_.c_str(), &names));
        return names;
    }

    FileSystem* files_ = nullptr;
    std::string root_;

private:
    std::unique_ptr<TempDir> folder_;
    MemoryFileSystem memory_;
};

}  // namespace zov::test
