// The built ZOVDietConduit.dll as a file: its version block and its own
// string table, read the way Windows reads them from a module.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/dialog_driver.h"  // ConduitPathBesideProgram

namespace {

std::string VersionString(const std::vector<char>& block, const char* name) {
    std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<missing>";
    return std::string(value);
}

TEST(ConduitModule, VersionBlockNamesProductAndVersion) {
    std::string path = zov::wine_tests::ConduitPathBesideProgram();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << path;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    EXPECT_EQ(VersionString(block, "ProductName"), "ZOVDietConduit");
    EXPECT_EQ(VersionString(block, "FileVersion"), "1, 0, 1, 1");
    EXPECT_EQ(VersionString(block, "ProductVersion"), "1, 0, 1, 1");
    EXPECT_EQ(VersionString(block, "OriginalFilename"), "ZOVDietConduit.dll");
    EXPECT_EQ(VersionString(block, "InternalName"), "ZOVDietConduit");
    EXPECT_EQ(VersionString(block, "FileDescription"), "ZOVDiet HotSync conduit");
}

TEST(ConduitModule, StringTableIsTheConduits) {
    HMODULE module = LoadLibraryExA(zov::wine_tests::ConduitPathBesideProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    char text[256];
    EXPECT_EQ(LoadStringA(module, 1, text, sizeof text), 7);
    EXPECT_STREQ(text, "ZOVDiet");
    ASSERT_GT(LoadStringA(module, 8004, text, sizeof text), 0);
    EXPECT_STREQ(text, "%s's Current Settings:");
    ASSERT_GT(LoadStringA(module, 3362, text, sizeof text), 0);
    EXPECT_STREQ(text, "Fatal Error %l.");
    FreeLibrary(module);
}

}  // namespace
