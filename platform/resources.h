// The module's resources: strings by id and the module's own file name.
// The windows build reads the DLL's own string table; the native build a
// table compiled from the same source (resources/strings.inc).
#pragma once

#include <cstdint>

namespace zov {

class Resources {
public:
    virtual ~Resources() = default;

    // Copies string `id` into buffer (capacity `capacity` characters, the
    // terminator included), cutting it to fit, and returns the number of
    // characters copied; 0 when there is no such string or no room.
    virtual int LoadString(uint32_t id, char* buffer, int capacity) = 0;
    // Copies the module's full file name into buffer and returns its length;
    // 0 on failure.
    virtual int ModuleFileName(char* buffer, int capacity) = 0;
};

// The build's resources (the recorded module's string table on Windows,
// the compiled table elsewhere); never null.
Resources* DefaultResources();

}  // namespace zov
