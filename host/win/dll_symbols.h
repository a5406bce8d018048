// Looking up a DLL export as a typed function pointer.
#pragma once

#include <windows.h>

namespace zov::host {

// Sets *function to export `name` of `module`; false (and null) when the
// module has no such export. The cast goes through void (*)(), the generic
// function pointer type, since FARPROC's own signature is meaningless.
template <typename Function>
bool ResolveExport(HMODULE module, const char* name, Function* function) {
    FARPROC address = module ? GetProcAddress(module, name) : nullptr;
    *function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    return address != nullptr;
}

}  // namespace zov::host
