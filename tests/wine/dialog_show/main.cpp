// dialog_show.exe TEMPLATE CONDUIT_DLL MARKER: opens the action dialog of
// the given ZOVDietConduit.dll (template 101 through CfgConduit, 399
// through ConfigureConduit) for scripts/screenshot-dialog. Once the dialog
// is up it writes the dialog's screen rectangle ("x y width height") to
// MARKER, waits until MARKER is removed (the picture has been taken), and
// presses Cancel. Exit status 0 when the dialog was shown.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/wine/dialog_driver.h"

using namespace zov;
using namespace zov::wine_tests;

namespace {

bool WriteMarker(const std::string& marker, HWND dialog) {
    RECT rect;
    if (!GetWindowRect(dialog, &rect)) return false;
    const std::string temporary = marker + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return false;
    std::fprintf(file, "%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (std::fclose(file) != 0) return false;
    // Renamed into place, so that the script never reads half a line.
    return MoveFileExA(temporary.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "101") != 0 && std::strcmp(argv[1], "399") != 0)) {
        std::fprintf(stderr, "usage: dialog_show.exe 101|399 CONDUIT_DLL MARKER\n");
        return 2;
    }
    const bool withSettings = std::strcmp(argv[1], "101") == 0;
    const std::string marker = argv[3];
    Conduit conduit(argv[2]);
    if (!conduit.Loaded()) {
        std::fprintf(stderr, "dialog_show: cannot load %s\n", argv[2]);
        return 1;
    }

    // A user whose default is the report and whose next HotSync loads the
    // lists onto the handheld.
    ConduitConfig config;
    std::memset(&config, 0, sizeof config);
    config.version = 1;
    config.size = sizeof config;
    config.hostWord1 = 1;
    std::strcpy(config.userName, "Runner42");
    config.defaultAction = 0;
    config.nextAction = 3;
    LegacyConfigRecord record;
    std::memset(&record, 0, sizeof record);
    record.syncType = 3;

    bool appeared = false;
    bool marked = false;
    WithUser(
        [&] {
            uint32_t size = sizeof config;
            return withSettings ? conduit.cfgConduit(0, &config, &size) : conduit.configureConduit(&record);
        },
        [&](HWND dialog) {
            Sleep(300);  // let every control paint
            marked = WriteMarker(marker, dialog);
            for (int waited = 0; marked && waited < 30000 && GetFileAttributesA(marker.c_str()) !=
                                                                 INVALID_FILE_ATTRIBUTES;
                 waited += 20)
                Sleep(20);
            Click(dialog, IDCANCEL);
        },
        &appeared);
    if (!appeared) std::fprintf(stderr, "dialog_show: the dialog did not open\n");
    if (appeared && !marked) std::fprintf(stderr, "dialog_show: cannot write %s\n", marker.c_str());
    return appeared && marked ? 0 : 1;
}
