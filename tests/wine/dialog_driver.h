// Driving the real "Change HotSync Action" dialog of ZOVDietConduit.dll as
// a user does: the conduit's export runs on the calling thread, and a
// second thread waits for the dialog to open among the windows of that
// thread, reads it and clicks its controls. Used by the dialog tests and by
// the screenshot tool.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/host_records.h"
#include "host/win/dll_symbols.h"

namespace zov::wine_tests {

// A module beside this program ("SYNC20.dll").
inline std::string ModuleBesideProgram(const char* name) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string program(path, length < sizeof path ? length : 0);
    return program.substr(0, program.find_last_of("\\/") + 1) + name;
}

// ZOVDietConduit.dll beside this program.
inline std::string ConduitPathBesideProgram() { return ModuleBesideProgram("ZOVDietConduit.dll"); }

// The conduit loaded as the desktop host loads it, with its two
// configuration exports. The DLLs it imports are looked for beside it.
struct Conduit {
    using CfgConduitFunction = int32_t(__cdecl*)(int32_t, void*, uint32_t*);
    using ConfigureConduitFunction = int32_t(__cdecl*)(LegacyConfigRecord*);

    explicit Conduit(const std::string& path) : module(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        host::ResolveExport(module, "CfgConduit", &cfgConduit);
        host::ResolveExport(module, "ConfigureConduit", &configureConduit);
    }
    ~Conduit() {
        if (module) FreeLibrary(module);
    }
    Conduit(const Conduit&) = delete;
    Conduit& operator=(const Conduit&) = delete;

    bool Loaded() const { return module && cfgConduit && configureConduit; }

    HMODULE module;
    CfgConduitFunction cfgConduit = nullptr;
    ConfigureConduitFunction configureConduit = nullptr;
};

inline std::string WindowText(HWND window) {
    char text[512];
    // WM_GETTEXT goes to the dialog's thread and back.
    LRESULT length = SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

inline std::string ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? WindowText(item) : "<no control>";
}

inline bool ItemChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A click on control `id` as the mouse gives it.
inline void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

inline BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM found) {
    char className[64];
    if (!IsWindowVisible(window) || !GetClassNameA(window, className, sizeof className) ||
        std::string(className) != "#32770")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The visible dialog among the top-level windows of thread `threadId`; a
// dialog is shown only once its initialisation is done.
inline HWND FindDialogOfThread(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs `call` (a conduit export that shows the dialog) on this thread while
// `user` acts on the dialog from a second thread. `user` is expected to end
// the dialog; should it not, Cancel is pressed for it. *appeared tells
// whether a dialog opened within `waitMs`. Returns the export's result.
inline int32_t WithUser(const std::function<int32_t()>& call, const std::function<void(HWND)>& user,
                        bool* appeared, DWORD waitMs = 10000) {
    const DWORD callingThread = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    *appeared = false;
    std::thread helper([&] {
        HWND dialog = nullptr;
        for (DWORD waited = 0; !dialog && !returned && waited < waitMs; waited += 10) {
            dialog = FindDialogOfThread(callingThread);
            if (!dialog) Sleep(10);
        }
        if (!dialog) return;
        *appeared = true;
        user(dialog);
        for (int i = 0; i < 500 && !returned; ++i) Sleep(10);
        if (!returned) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const int32_t result = call();
    returned = true;
    helper.join();
    return result;
}

}  // namespace zov::wine_tests
