// The native build's resources: the string table compiled from the same
// source as the DLL's, and the running program as the module.
#include <cstring>
#include <unistd.h>

#include "platform/resources.h"

namespace zov {
namespace {

struct StringEntry {
    unsigned id;
    const char* text;
};

const StringEntry kStrings[] = {
#define ZOV_STRING(id, text) {id, text},
#include "resources/strings.inc"
#undef ZOV_STRING
};

class NativeResources : public Resources {
public:
    int LoadString(uint32_t id, char* buffer, int capacity) override {
        if (!buffer || capacity <= 0) return 0;
        for (const StringEntry& entry : kStrings) {
            if (entry.id != id) continue;
            size_t length = std::strlen(entry.text);
            if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
            std::memcpy(buffer, entry.text, length);
            buffer[length] = '\0';
            return static_cast<int>(length);
        }
        buffer[0] = '\0';
        return 0;
    }

    int ModuleFileName(char* buffer, int capacity) override {
        if (!buffer || capacity <= 0) return 0;
        ssize_t length = readlink("/proc/self/exe", buffer, static_cast<size_t>(capacity) - 1);
        if (length <= 0) return 0;
        buffer[length] = '\0';
        return static_cast<int>(length);
    }
};

}  // namespace

Resources* DefaultResources() {
    static NativeResources resources;
    return &resources;
}

}  // namespace zov
