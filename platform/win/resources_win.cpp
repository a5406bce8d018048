// The windows build's resources: the string table and file name of the
// library's own module (or of the program, when no module instance has been
// recorded, as in the test executable that links the resources in).
#include <windows.h>
// windows.h maps LoadString to LoadStringA; keep the interface's own name.
#undef LoadString

#include "platform/current_platform.h"
#include "platform/resources.h"

namespace zov {
namespace {

HMODULE ResourceModule() {
    void* instance = ModuleInstance();
    return instance ? static_cast<HMODULE>(instance) : GetModuleHandleA(nullptr);
}

class WindowsResources : public Resources {
public:
    // LoadStringA cuts the text to fit, terminates it and returns the number
    // of characters copied.
    int LoadString(uint32_t id, char* buffer, int capacity) override {
        if (!buffer || capacity <= 0) return 0;
        buffer[0] = '\0';
        return LoadStringA(ResourceModule(), id, buffer, capacity);
    }

    // GetModuleFileNameA returns the capacity when it had to cut the name; a
    // cut name is no file name, so that counts as failure.
    int ModuleFileName(char* buffer, int capacity) override {
        if (!buffer || capacity <= 0) return 0;
        DWORD length = GetModuleFileNameA(ResourceModule(), buffer, static_cast<DWORD>(capacity));
        if (length == 0 || length >= static_cast<DWORD>(capacity)) {
            buffer[0] = '\0';
            return 0;
        }
        return static_cast<int>(length);
    }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
WindowsResources gResources;

}  // namespace

Resources* DefaultResources() { return &gResources; }

}  // namespace zov
