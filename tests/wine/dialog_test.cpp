// The "Change HotSync Action" dialog of the real ZOVDietConduit.dll under
// Wine, opened through CfgConduit and ConfigureConduit and answered as a
// user answers it.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "resources/dialog_ids.h"
#include "tests/wine/dialog_driver.h"

namespace zov::wine_tests {
namespace {

constexpr std::array<int, 4> kRadios = {ZOV_IDC_RADIO_REPORT, ZOV_IDC_RADIO_TO_HANDHELD,
                                        ZOV_IDC_RADIO_TO_DESKTOP, ZOV_IDC_RADIO_NOTHING};
constexpr std::array<int, 4> kPictures = {ZOV_IDC_PICTURE_REPORT, ZOV_IDC_PICTURE_TO_HANDHELD,
                                          ZOV_IDC_PICTURE_TO_DESKTOP, ZOV_IDC_PICTURE_NOTHING};
constexpr std::array<int, 4> kBitmaps = {ZOV_BMP_REPORT, ZOV_BMP_TO_HANDHELD, ZOV_BMP_TO_DESKTOP,
                                         ZOV_BMP_NOTHING};
constexpr COLORREF kGrey = RGB(192, 192, 192);

// What the user saw in the open dialog.
struct Seen {
    std::string caption, actionGroup, settingsGroup, defaultLabel, nextLabel;
    std::array<bool, 4> radios{};
    bool setAsDefault = true;
};

Seen Look(HWND dialog) {
    Seen seen;
    seen.caption = WindowText(dialog);
    seen.actionGroup = ItemText(dialog, ZOV_IDC_ACTION_GROUP);
    seen.settingsGroup = ItemText(dialog, ZOV_IDC_SETTINGS_GROUP);
    seen.defaultLabel = ItemText(dialog, ZOV_IDC_DEFAULT_ACTION);
    seen.nextLabel = ItemText(dialog, ZOV_IDC_NEXT_ACTION);
    for (size_t i = 0; i < kRadios.size(); ++i) seen.radios[i] = ItemChecked(dialog, kRadios[i]);
    seen.setAsDefault = ItemChecked(dialog, ZOV_IDC_SET_DEFAULT);
    return seen;
}

std::array<bool, 4> Only(int row) {
    std::array<bool, 4> radios{};
    radios[static_cast<size_t>(row)] = true;
    return radios;
}

class ActionDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { conduit = new Conduit(ConduitPathBesideProgram()); }
    static void TearDownTestSuite() {
        delete conduit;
        conduit = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(conduit->Loaded()) << ConduitPathBesideProgram(); }

    static ConduitConfig Config(int32_t hostWord1, const char* userName, int32_t defaultAction,
                                int32_t nextAction) {
        ConduitConfig config;
        std::memset(&config, 0x5A, sizeof config);  // the library reads only its fields
        config.version = 1;
        config.size = sizeof config;
        config.hostWord1 = hostWord1;
        config.hostWord2 = 0;
        std::memset(config.userName, 0, sizeof config.userName);
        std::strncpy(config.userName, userName, sizeof config.userName - 1);
        config.defaultAction = defaultAction;
        config.nextAction = nextAction;
        config.chosenAction = -77;
        config.chosenScope = -77;
        return config;
    }

    // CfgConduit for `config` with `user` at the dialog.
    int32_t Cfg(ConduitConfig* config, const std::function<void(HWND)>& user) {
        return WithUser(
            [&] {
                uint32_t size = sizeof *config;
                return conduit->cfgConduit(0, config, &size);
            },
            user, &appeared);
    }

    int32_t Configure(LegacyConfigRecord* record, const std::function<void(HWND)>& user) {
        return WithUser([&] { return conduit->configureConduit(record); }, user, &appeared);
    }

    static Conduit* conduit;
    bool appeared = false;
};

Conduit* ActionDialog::conduit = nullptr;

TEST_F(ActionDialog, CfgConduitShowsTheUsersSettingsAndOkReturnsTheSelection) {
    ConduitConfig config = Config(1, "Runner42", 3, 1);
    Seen seen;
    int32_t result = Cfg(&config, [&](HWND dialog) {
        seen = Look(dialog);
        Click(dialog, IDOK);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.caption, "ZOVDiet");
    EXPECT_EQ(seen.actionGroup, "HotSync Action for ZOVDiet");
    EXPECT_EQ(seen.settingsGroup, "Runner42's Current Settings:");
    EXPECT_EQ(seen.defaultLabel, "Copy Foods database to Palm organizer.");
    EXPECT_EQ(seen.nextLabel, "Copy report to Desktop.");
    EXPECT_EQ(seen.radios, Only(0)) << "SlowSync shows as the report";
    EXPECT_FALSE(seen.setAsDefault);
    EXPECT_EQ(config.chosenAction, 0) << "FastSync, not SlowSync";
    EXPECT_EQ(config.chosenScope, 2);
}

TEST_F(ActionDialog, ClicksChooseTheActionAndTheScope) {
    ConduitConfig config = Config(1, "Runner42", 0, 2);
    const ConduitConfig before = config;
    Seen opened, clicked, unticked;
    int32_t result = Cfg(&config, [&](HWND dialog) {
        opened = Look(dialog);
        Click(dialog, ZOV_IDC_RADIO_TO_HANDHELD);
        Click(dialog, ZOV_IDC_SET_DEFAULT);
        clicked = Look(dialog);
        Click(dialog, ZOV_IDC_RADIO_NOTHING);
        Click(dialog, ZOV_IDC_RADIO_TO_HANDHELD);
        Click(dialog, ZOV_IDC_SET_DEFAULT);
        unticked = Look(dialog);
        Click(dialog, ZOV_IDC_SET_DEFAULT);
        Click(dialog, IDOK);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(opened.radios, Only(2));
    EXPECT_EQ(clicked.radios, Only(1)) << "a click selects one button and clears the others";
    EXPECT_TRUE(clicked.setAsDefault);
    EXPECT_EQ(unticked.radios, Only(1));
    EXPECT_FALSE(unticked.setAsDefault);
    EXPECT_EQ(config.chosenAction, 3);
    EXPECT_EQ(config.chosenScope, 1);
    EXPECT_EQ(std::memcmp(&config, &before, offsetof(ConduitConfig, chosenAction)), 0)
        << "OK writes chosenAction and chosenScope only";
}

TEST_F(ActionDialog, CfgConduitCancelReturnsZeroAndChangesNothing) {
    ConduitConfig config = Config(1, "Runner42", 6, 0);
    const ConduitConfig before = config;
    int32_t result = Cfg(&config, [&](HWND dialog) {
        Click(dialog, ZOV_IDC_RADIO_TO_DESKTOP);
        Click(dialog, ZOV_IDC_SET_DEFAULT);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
}

TEST_F(ActionDialog, WithoutHostWord1TheTemplatesSettingsTextsStay) {
    ConduitConfig config = Config(0, "Runner42", 3, 3);
    Seen seen;
    int32_t result = Cfg(&config, [&](HWND dialog) {
        seen = Look(dialog);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.caption, "ZOVDiet");
    EXPECT_EQ(seen.actionGroup, "HotSync Action for ZOVDiet");
    EXPECT_EQ(seen.settingsGroup, "<User's Current Settings Place Holder>");
    EXPECT_EQ(seen.defaultLabel, "Static");
    EXPECT_EQ(seen.nextLabel, "Static");
    EXPECT_EQ(seen.radios, Only(1));
}

TEST_F(ActionDialog, EveryOtherActionShowsAsDoNothing) {
    for (int32_t next : {4, 5, 6, 7, -1}) {
        ConduitConfig config = Config(1, "Runner42", next, next);
        Seen seen;
        int32_t result = Cfg(&config, [&](HWND dialog) {
            seen = Look(dialog);
            Click(dialog, IDOK);
        });
        ASSERT_TRUE(appeared) << next;
        EXPECT_EQ(result, 0) << next;
        EXPECT_EQ(seen.radios, Only(3)) << next;
        EXPECT_EQ(seen.nextLabel, "Do Nothing.") << next;
        EXPECT_EQ(seen.defaultLabel, "Do Nothing.") << next;
        EXPECT_EQ(config.chosenAction, 6) << next;
    }
}

LegacyConfigRecord Legacy(int32_t syncType, int32_t scope) {
    LegacyConfigRecord record;
    std::memset(&record, 0xA5, sizeof record);
    record.syncType = syncType;
    record.chosenScope = scope;
    return record;
}

TEST_F(ActionDialog, ConfigureConduitShowsTemplate399) {
    LegacyConfigRecord record = Legacy(2, 77);
    Seen seen;
    bool hasSettings = true;
    int32_t result = Configure(&record, [&](HWND dialog) {
        seen = Look(dialog);
        hasSettings = GetDlgItem(dialog, ZOV_IDC_SETTINGS_GROUP) || GetDlgItem(dialog, ZOV_IDC_DEFAULT_ACTION) ||
                      GetDlgItem(dialog, ZOV_IDC_NEXT_ACTION);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(seen.caption, "ZOVDiet");
    EXPECT_EQ(seen.actionGroup, "HotSync Action for ZOVDiet");
    EXPECT_FALSE(hasSettings) << "template 399 has no current settings";
    EXPECT_EQ(seen.radios, Only(2));
}

TEST_F(ActionDialog, ConfigureConduitCancelLeavesTheRecordAlone) {
    LegacyConfigRecord record = Legacy(3, 77);
    const LegacyConfigRecord before = record;
    int32_t result = Configure(&record, [&](HWND dialog) {
        Click(dialog, ZOV_IDC_RADIO_REPORT);
        Click(dialog, ZOV_IDC_SET_DEFAULT);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(ActionDialog, ConfigureConduitOkStoresActionAndScope) {
    struct Case {
        int32_t syncType;
        int clickRadio;  // 0: none
        bool tick;
        int32_t storedType;
        int32_t storedScope;
    };
    const Case cases[] = {
        {3, 0, false, 3, 2},
        {1, 0, false, 0, 2},
        {-1, 0, false, 6, 2},
        {0, ZOV_IDC_RADIO_TO_DESKTOP, true, 2, 1},
    };
    for (const Case& c : cases) {
        LegacyConfigRecord record = Legacy(c.syncType, 77);
        const LegacyConfigRecord before = record;
        int32_t result = Configure(&record, [&](HWND dialog) {
            if (c.clickRadio) Click(dialog, c.clickRadio);
            if (c.tick) Click(dialog, ZOV_IDC_SET_DEFAULT);
            Click(dialog, IDOK);
        });
        ASSERT_TRUE(appeared) << c.syncType;
        EXPECT_EQ(result, 0) << c.syncType;
        EXPECT_EQ(record.syncType, c.storedType) << c.syncType;
        EXPECT_EQ(record.chosenScope, c.storedScope) << c.syncType;
        EXPECT_EQ(std::memcmp(record.hostArea, before.hostArea, sizeof record.hostArea), 0);
    }
}

BOOL CALLBACK CountVisibleWindowsOfProcess(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (IsWindowVisible(window) && process == GetCurrentProcessId()) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(ActionDialog, HelpWithoutAHelpFileDoesNothing) {
    std::string helpFile = ConduitPathBesideProgram();
    helpFile = helpFile.substr(0, helpFile.find_last_of('\\') + 1) + "hotsync.hlp";
    ASSERT_EQ(GetFileAttributesA(helpFile.c_str()), INVALID_FILE_ATTRIBUTES) << helpFile;

    ConduitConfig config = Config(1, "Runner42", 0, 3);
    int windowsAfterHelp = 0;
    bool stillOpen = false;
    int32_t result = Cfg(&config, [&](HWND dialog) {
        Click(dialog, ZOV_IDC_HELP);
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.hItemHandle = dialog;
        SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));  // F1
        Sleep(200);
        EnumWindows(CountVisibleWindowsOfProcess, reinterpret_cast<LPARAM>(&windowsAfterHelp));
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        Click(dialog, ZOV_IDC_RADIO_REPORT);
        Click(dialog, IDOK);
    });
    ASSERT_TRUE(appeared);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(windowsAfterHelp, 1) << "only the dialog: no help window, no message box";
    EXPECT_EQ(config.chosenAction, 0) << "the dialog still answers after Help";
}

// A bitmap resource of the conduit: its header, palette and pixels.
struct ResourceBitmap {
    const BITMAPINFOHEADER* header = nullptr;
    const RGBQUAD* palette = nullptr;
    const BYTE* bits = nullptr;
    size_t size = 0;

    // Palette index of pixel (x, y), y counted from the top.
    int Index(int x, int y) const {
        const int rowBytes = (header->biWidth * 4 + 31) / 32 * 4;
        const BYTE packed = bits[(header->biHeight - 1 - y) * rowBytes + x / 2];
        return x % 2 ? packed & 0x0F : packed >> 4;
    }
    COLORREF Colour(int x, int y) const {
        const RGBQUAD& entry = palette[Index(x, y)];
        return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
};

ResourceBitmap FindBitmap(HMODULE module, int id) {
    ResourceBitmap bitmap;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
    if (!found) return bitmap;
    HGLOBAL loaded = LoadResource(module, found);
    bitmap.size = SizeofResource(module, found);
    bitmap.header = static_cast<const BITMAPINFOHEADER*>(LockResource(loaded));
    if (!bitmap.header || bitmap.size < sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD)) {
        bitmap.header = nullptr;
        return bitmap;
    }
    bitmap.palette = reinterpret_cast<const RGBQUAD*>(bitmap.header + 1);
    bitmap.bits = reinterpret_cast<const BYTE*>(bitmap.palette + 16);
    return bitmap;
}

TEST_F(ActionDialog, PicturesAre48By24With16ColoursOnLightGrey) {
    std::vector<std::string> pictures;
    for (int id : kBitmaps) {
        const ResourceBitmap bitmap = FindBitmap(conduit->module, id);
        ASSERT_NE(bitmap.header, nullptr) << id;
        EXPECT_EQ(bitmap.header->biWidth, 48) << id;
        EXPECT_EQ(bitmap.header->biHeight, 24) << id;
        EXPECT_EQ(bitmap.header->biBitCount, 4) << id;
        EXPECT_EQ(bitmap.header->biCompression, static_cast<DWORD>(BI_RGB)) << id;
        ASSERT_GE(bitmap.size, sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD) + 24 * 24) << id;
        std::set<COLORREF> colours;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 48; ++x) colours.insert(bitmap.Colour(x, y));
        EXPECT_GT(colours.size(), 2u) << id;
        EXPECT_EQ(bitmap.Colour(0, 0), kGrey) << id << ": the background is the light grey";
        EXPECT_EQ(bitmap.Colour(47, 23), kGrey) << id;
        pictures.emplace_back(reinterpret_cast<const char*>(bitmap.bits), 24 * 24);
    }
    EXPECT_EQ(std::set<std::string>(pictures.begin(), pictures.end()).size(), 4u) << "the four pictures differ";
}

// The colours of a picture control's image as shown, row by row from the top.
std::vector<COLORREF> ShownPixels(HWND dialog, int pictureId, HBITMAP* image) {
    *image = reinterpret_cast<HBITMAP>(SendDlgItemMessageA(dialog, pictureId, STM_GETIMAGE, IMAGE_BITMAP, 0));
    std::vector<COLORREF> pixels;
    if (!*image) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 48;
    info.bmiHeader.biHeight = -24;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> raw(48 * 24);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, *image, 0, 24, raw.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != 24) return pixels;
    for (DWORD value : raw) pixels.push_back(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
    return pixels;
}

// Where the picture has its grey, the shown image has `face`; elsewhere
// the picture's own colour. Returns the number of pixels that differ.
int Mismatches(const ResourceBitmap& bitmap, const std::vector<COLORREF>& shown, COLORREF face) {
    if (shown.size() != 48 * 24) return -1;
    int wrong = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 48; ++x) {
            COLORREF own = bitmap.Colour(x, y);
            if (shown[static_cast<size_t>(y * 48 + x)] != (own == kGrey ? face : own)) ++wrong;
        }
    }
    return wrong;
}

TEST_F(ActionDialog, PicturesTakeTheButtonFaceColourAndFollowItsChanges) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ASSERT_EQ(face, RGB(0xF5, 0xF5, 0xF5)) << "Wine's button face, which makes the mapping visible";
    const COLORREF changed = RGB(40, 160, 90);

    std::array<int, 4> atOpen{}, afterChange{};
    std::array<HBITMAP, 4> openImages{}, changedImages{};
    std::array<bool, 4> openImageDeleted{};
    ConduitConfig config = Config(1, "Runner42", 0, 0);
    Cfg(&config, [&](HWND dialog) {
        for (size_t i = 0; i < 4; ++i)
            atOpen[i] = Mismatches(FindBitmap(conduit->module, kBitmaps[i]),
                                   ShownPixels(dialog, kPictures[i], &openImages[i]), face);
        // A change of the colour scheme reaches every top-level window.
        const int element = COLOR_BTNFACE;
        SetSysColors(1, &element, &changed);
        for (size_t i = 0; i < 4; ++i) {
            afterChange[i] = Mismatches(FindBitmap(conduit->module, kBitmaps[i]),
                                        ShownPixels(dialog, kPictures[i], &changedImages[i]), changed);
            openImageDeleted[i] = GetObjectType(openImages[i]) == 0;
        }
        SetSysColors(1, &element, &face);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(appeared);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(atOpen[i], 0) << "picture " << kPictures[i] << " at opening";
        EXPECT_EQ(afterChange[i], 0) << "picture " << kPictures[i] << " after the colour change";
        EXPECT_NE(changedImages[i], openImages[i]) << "picture " << kPictures[i] << " reloaded";
        EXPECT_TRUE(openImageDeleted[i]) << "picture " << kPictures[i] << ": the replaced image is deleted";
    }
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
}

}  // namespace
}  // namespace zov::wine_tests
