// The resources binding reads the string table of the module it is given:
// here the test program's own, built from the same resource script as the
// DLL's, since no module instance is recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/current_platform.h"
#include "platform/resources.h"
#include "resources/string_ids.h"

namespace {

TEST(ResourcesBinding, LoadsStringsByIdAndCutsThemToFit) {
    ASSERT_EQ(zov::ModuleInstance(), nullptr);
    zov::Resources* resources = zov::CurrentResources();
    char buffer[256];

    EXPECT_EQ(resources->LoadString(zov::kStrConduitName, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "ZOVDiet");
    EXPECT_EQ(resources->LoadString(zov::kStrConduitName, buffer, 4), 3);
    EXPECT_STREQ(buffer, "ZOV");
    EXPECT_EQ(resources->LoadString(zov::kStrConduitName, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");

    // Texts with apostrophes and doubled spaces come through as written.
    ASSERT_GT(resources->LoadString(3323, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer,
                 "Only 15 categories are allowed.  All records in remote category %s were changed to 'Unfiled'.");
    ASSERT_GT(resources->LoadString(zov::kStrActionToDesktop, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Copy Foods database to  Desktop.");

    std::strcpy(buffer, "stale");
    EXPECT_EQ(resources->LoadString(4242, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ResourcesBinding, ModuleFileNameIsWholeOrNothing) {
    zov::Resources* resources = zov::CurrentResources();
    char buffer[1024];
    int length = resources->ModuleFileName(buffer, sizeof buffer);
    ASSERT_GT(length, 0);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    std::string name(buffer);
    EXPECT_EQ(name.substr(name.size() - std::strlen("zov_wine_tests.exe")), "zov_wine_tests.exe");

    // One character short of the name and its terminator: no cut name.
    EXPECT_EQ(resources->ModuleFileName(buffer, length), 0);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
