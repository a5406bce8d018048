// The action dialog's model: mapping, texts, OK and the help path.
#include "conduit/action_dialog_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/resources.h"

namespace zov {
namespace {

struct MappingCase {
    int32_t nextAction;
    int radioId;
    uint32_t descriptionId;
    int32_t okGives;  // OK pressed at once
};

class ActionMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(ActionMapping, SelectsRowAndOkGivesItsSyncType) {
    const MappingCase c = GetParam();
    const int row = ActionRowFor(c.nextAction);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, 4);
    EXPECT_EQ(kActionRows[row].radioId, c.radioId);
    EXPECT_EQ(ActionDescriptionId(c.nextAction), c.descriptionId);

    std::array<bool, 4> selected{};
    selected[row] = true;
    ConduitConfig config{};
    config.nextAction = c.nextAction;
    ApplyOk(&config, ChosenSyncType(selected), false);
    EXPECT_EQ(config.chosenAction, c.okGives);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionMapping,
                         testing::Values(MappingCase{0, 404, 8005, 0},  // FastSync
                                         MappingCase{1, 404, 8005, 0},  // SlowSync comes back as FastSync
                                         MappingCase{2, 406, 8007, 2},
                                         MappingCase{3, 405, 8006, 3},
                                         MappingCase{4, 407, 8008, 6},
                                         MappingCase{5, 407, 8008, 6},
                                         MappingCase{6, 407, 8008, 6},
                                         MappingCase{7, 407, 8008, 6},
                                         MappingCase{-1, 407, 8008, 6},
                                         MappingCase{INT32_MIN, 407, 8008, 6},
                                         MappingCase{INT32_MAX, 407, 8008, 6}));

TEST(ActionDialogModel, RowsCarryTheDialogsTextsInOkOrder) {
    EXPECT_STREQ(kActionRows[0].text, "Copy &report to Desktop");
    EXPECT_STREQ(kActionRows[1].text, "Copy data to &handheld");
    EXPECT_STREQ(kActionRows[2].text, "&Copy data to  Desktop");
    EXPECT_STREQ(kActionRows[3].text, "Do &nothing");
    const int pictures[] = {1000, 1001, 1002, 1003};
    const int bitmaps[] = {103, 104, 105, 106};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(kActionRows[row].pictureId, pictures[row]);
        EXPECT_EQ(kActionRows[row].bitmapId, bitmaps[row]);
    }
}

TEST(ActionDialogModel, OkTestsTheRadioButtonsInOrder) {
    EXPECT_EQ(ChosenSyncType({false, false, false, false}), kDoNothing);
    EXPECT_EQ(ChosenSyncType({true, true, true, true}), kFastSync);
    EXPECT_EQ(ChosenSyncType({false, true, true, false}), kCopyToHandheld);
    EXPECT_EQ(ChosenSyncType({false, false, true, true}), kCopyToDesktop);
}

TEST(ActionDialogModel, OkWritesOnlyActionAndScope) {
    ConduitConfig config;
    std::memset(&config, 0x5A, sizeof config);
    ConduitConfig before = config;
    ApplyOk(&config, kCopyToHandheld, true);
    EXPECT_EQ(config.chosenAction, kCopyToHandheld);
    EXPECT_EQ(config.chosenScope, kScopeDefault);
    ApplyOk(&config, kDoNothing, false);
    EXPECT_EQ(config.chosenAction, kDoNothing);
    EXPECT_EQ(config.chosenScope, kScopeOnce);
    // Everything before chosenAction is as it was.
    EXPECT_EQ(std::memcmp(&config, &before, offsetof(ConduitConfig, chosenAction)), 0);
}

ConduitConfig MakeConfig(int32_t hostWord1, const char* userName, int32_t defaultAction, int32_t nextAction) {
    ConduitConfig config{};
    config.version = 1;
    config.size = sizeof config;
    config.hostWord1 = hostWord1;
    std::strncpy(config.userName, userName, sizeof config.userName);
    config.defaultAction = defaultAction;
    config.nextAction = nextAction;
    return config;
}

TEST(ActionDialogModel, TextsWithoutHostWord1LeaveTheSettingsAlone) {
    const ActionDialogTexts texts = ActionDialogTextsFor(*DefaultResources(), MakeConfig(0, "Runner42", 3, 2));
    EXPECT_EQ(texts.caption, "ZOVDiet");
    EXPECT_EQ(texts.actionGroup, "HotSync Action for ZOVDiet");
    EXPECT_EQ(texts.selectedRow, 2);
    EXPECT_FALSE(texts.showsSettings);
    EXPECT_EQ(texts.settingsTitle, "");
    EXPECT_EQ(texts.defaultDescription, "");
    EXPECT_EQ(texts.nextDescription, "");
}

TEST(ActionDialogModel, TextsWithHostWord1ShowTheUsersSettings) {
    const ActionDialogTexts texts = ActionDialogTextsFor(*DefaultResources(), MakeConfig(7, "Runner42", 3, 1));
    EXPECT_TRUE(texts.showsSettings);
    EXPECT_EQ(texts.selectedRow, 0);
    EXPECT_EQ(texts.settingsTitle, "Runner42's Current Settings:");
    EXPECT_EQ(texts.defaultDescription, "Copy Foods database to Palm organizer.");
    EXPECT_EQ(texts.nextDescription, "Copy report to Desktop.");

    const ActionDialogTexts others = ActionDialogTextsFor(*DefaultResources(), MakeConfig(-1, "", 2, 99));
    EXPECT_EQ(others.settingsTitle, "'s Current Settings:");
    EXPECT_EQ(others.defaultDescription, "Copy Foods database to  Desktop.");
    EXPECT_EQ(others.nextDescription, "Do Nothing.");
    EXPECT_EQ(others.selectedRow, 3);
}

TEST(ActionDialogModel, UnterminatedUserNameStopsAtItsField) {
    ConduitConfig config = MakeConfig(1, "", 0, 0);
    std::memset(config.userName, 'x', sizeof config.userName);
    std::memset(config.text, 'y', sizeof config.text);  // what follows the field is not read
    const ActionDialogTexts texts = ActionDialogTextsFor(*DefaultResources(), config);
    EXPECT_EQ(texts.settingsTitle, std::string(64, 'x') + "'s Current Settings:");
}

TEST(ActionDialogModel, AccessKeysAreTakenOut) {
    EXPECT_EQ(WithoutAccessKeys("&Copy data to  Desktop"), "Copy data to  Desktop");
    EXPECT_EQ(WithoutAccessKeys("Set &as default"), "Set as default");
    EXPECT_EQ(WithoutAccessKeys("Salt && Pepper&"), "Salt & Pepper");
}

struct HelpCase {
    std::string modulePath;
    bool found;
    std::string helpPath;
};

TEST(ActionDialogModel, HelpPathBesideTheModule) {
    const std::string dir244 = "C:\\" + std::string(240, 'd') + "\\";  // 244 characters
    const HelpCase cases[] = {
        {"C:\\Palm\\ZOVDietConduit.dll", true, "C:\\Palm\\hotsync.hlp"},
        {"C:\\Program Files\\Palm\\Add-on\\ZOVDietConduit.dll", true,
         "C:\\Program Files\\Palm\\Add-on\\hotsync.hlp"},
        {"\\\\server\\share\\x.dll", true, "\\\\server\\share\\hotsync.hlp"},
        {"C:\\Palm\\", true, "C:\\Palm\\hotsync.hlp"},
        {"ZOVDietConduit.dll", false, ""},
        {"\\ZOVDietConduit.dll", false, ""},  // the only backslash is the first character
        {"C:/Palm/ZOVDietConduit.dll", false, ""},
        {"", false, ""},
        {dir244 + "x.dll", true, dir244 + "hotsync.hlp"},  // 255 characters: fits
        {dir244.substr(0, 243) + "d\\x.dll", false, ""},   // 256: does not
    };
    for (const HelpCase& c : cases) {
        std::string helpPath = "unchanged";
        EXPECT_EQ(HelpFilePath(c.modulePath, &helpPath), c.found) << c.modulePath;
        EXPECT_EQ(helpPath, c.found ? c.helpPath : "unchanged") << c.modulePath;
    }
}

TEST(ActionRowNames, NameTheRowsTheHostStores) {
    const struct {
        const char* name;
        int32_t syncType;
    } kNames[] = {{"report", kFastSync}, {"handheld", kCopyToHandheld}, {"desktop", kCopyToDesktop},
                  {"nothing", kDoNothing}};
    for (const auto& c : kNames) {
        const ActionRow* row = ActionRowNamed(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->syncType, c.syncType) << c.name;
    }
    EXPECT_EQ(ActionRowNamed("Report"), nullptr);
    EXPECT_EQ(ActionRowNamed(""), nullptr);
}

}  // namespace
}  // namespace zov
