// The DLL's entry point: the platform bindings become the current instances
// and the library instance is counted in and out.
#include <windows.h>

#include "conduit/library_instance.h"
#include "conduit/win/action_dialog.h"
#include "platform/win/install.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        zov::InstallWindowsPlatform();
        zov::InstallWindowsDialogRunner();
        zov::OnProcessAttach(instance);
        break;
    case DLL_PROCESS_DETACH:
        zov::OnProcessDetach();
        break;
    default:  // thread attach and detach change nothing
        break;
    }
    return TRUE;
}
