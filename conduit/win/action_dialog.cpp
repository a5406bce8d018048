// The "Change HotSync Action" dialog procedure. It only applies the dialog's
// model (conduit/action_dialog_model.h) to the window: what to show, which
// radio button to select, what OK writes back, where Help looks.
#include "conduit/win/action_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "conduit/action_dialog_model.h"
#include "platform/current_platform.h"
#include "platform/dialog_runner.h"
#include "platform/resources.h"

namespace zov {

namespace {

// The dialog's background grey in the pictures.
constexpr COLORREF kPictureBackground = RGB(192, 192, 192);

HINSTANCE LibraryInstance() { return static_cast<HINSTANCE>(ModuleInstance()); }

// The record of the open dialog, kept with its window from initialisation
// to the end.
ConduitConfig* Record(HWND dialog) {
    return reinterpret_cast<ConduitConfig*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Gives picture `pictureId` the image `bitmap` and deletes the image it had.
void SetPicture(HWND dialog, int pictureId, HBITMAP bitmap) {
    HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(
        dialog, pictureId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (previous) DeleteObject(previous);
}

// Loads the four pictures with their grey turned into the current button
// face colour. A picture that fails to load is left empty.
void LoadPictures(HWND dialog) {
    for (const ActionRow& row : kActionRows) {
        COLORMAP mapping = {kPictureBackground, GetSysColor(COLOR_BTNFACE)};
        HBITMAP bitmap = CreateMappedBitmap(LibraryInstance(), row.bitmapId, 0, &mapping, 1);
        SetPicture(dialog, row.pictureId, bitmap);
    }
}

// The pictures belong to the dialog: a static control does not delete its
// image when it is destroyed.
void ReleasePictures(HWND dialog) {
    for (const ActionRow& row : kActionRows) SetPicture(dialog, row.pictureId, nullptr);
}

void Initialise(HWND dialog, ConduitConfig* config) {
    const ActionDialogTexts texts = ActionDialogTextsFor(*DefaultResources(), *config);
    SetDlgItemTextA(dialog, ZOV_IDC_ACTION_GROUP, texts.actionGroup.c_str());
    SetWindowTextA(dialog, texts.caption.c_str());
    LoadPictures(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(config));
    CheckRadioButton(dialog, ZOV_IDC_RADIO_REPORT, ZOV_IDC_RADIO_NOTHING, kActionRows[texts.selectedRow].radioId);
    if (!texts.showsSettings) return;
    SetDlgItemTextA(dialog, ZOV_IDC_NEXT_ACTION, texts.nextDescription.c_str());
    SetDlgItemTextA(dialog, ZOV_IDC_DEFAULT_ACTION, texts.defaultDescription.c_str());
    SetDlgItemTextA(dialog, ZOV_IDC_SETTINGS_GROUP, texts.settingsTitle.c_str());
}

void PressOk(HWND dialog) {
    ConduitConfig* config = Record(dialog);
    if (config) {
        std::array<bool, 4> selected;
        for (size_t row = 0; row < kActionRows.size(); ++row)
            selected[row] = IsDlgButtonChecked(dialog, kActionRows[row].radioId) == BST_CHECKED;
        const bool asDefault = IsDlgButtonChecked(dialog, ZOV_IDC_SET_DEFAULT) == BST_CHECKED;
        ApplyOk(config, ChosenSyncType(selected), asDefault);
    }
    EndDialog(dialog, kDialogOk);
}

// The help file beside the library, only where one lies there: WinHelp
// asked for a missing file would hold the user up with its own error.
void ShowHelp(HWND dialog) {
    char modulePath[kHelpPathCapacity];
    if (DefaultResources()->ModuleFileName(modulePath, sizeof modulePath) <= 0) return;
    std::string helpPath;
    if (!HelpFilePath(modulePath, &helpPath)) return;
    const DWORD attributes = GetFileAttributesA(helpPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    WinHelpA(dialog, helpPath.c_str(), HELP_CONTEXT, kHelpContext);
}

INT_PTR CALLBACK ActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            if (lParam) Initialise(dialog, reinterpret_cast<ConduitConfig*>(lParam));
            return FALSE;  // the focus stays as it is
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: PressOk(dialog); return TRUE;
                case IDCANCEL: EndDialog(dialog, kDialogCancel); return TRUE;
                case ZOV_IDC_HELP: ShowHelp(dialog); return TRUE;
                case ZOV_IDC_RADIO_REPORT:
                case ZOV_IDC_RADIO_TO_HANDHELD:
                case ZOV_IDC_RADIO_TO_DESKTOP:
                case ZOV_IDC_RADIO_NOTHING:
                    CheckRadioButton(dialog, ZOV_IDC_RADIO_REPORT, ZOV_IDC_RADIO_NOTHING, LOWORD(wParam));
                    return TRUE;
                default: return FALSE;
            }
        case WM_HELP: ShowHelp(dialog); return TRUE;
        case WM_SYSCOLORCHANGE: LoadPictures(dialog); return TRUE;
        case WM_DESTROY: ReleasePictures(dialog); return FALSE;
        default: return FALSE;
    }
}

class Win32DialogRunner : public DialogRunner {
public:
    int32_t RunActionDialog(int templateId, ConduitConfig* config) override {
        return static_cast<int32_t>(DialogBoxParamA(LibraryInstance(), MAKEINTRESOURCEA(templateId),
                                                    GetForegroundWindow(), ActionDialogProc,
                                                    reinterpret_cast<LPARAM>(config)));
    }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
Win32DialogRunner gDialogRunner;

}  // namespace

DialogRunner* WindowsDialogRunner() { return &gDialogRunner; }

void InstallWindowsDialogRunner() {
    if (!CurrentDialogRunner()) SetCurrentDialogRunner(WindowsDialogRunner());
}

}  // namespace zov
