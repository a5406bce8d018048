// info: the conduit's name, version and the answers of GetConduitInfo.
#include <cstdio>
#include <cstring>

#include "host/command_bodies.h"

namespace zov::host {

int RunInfo(HostRun& run, const ParsedOptions&) {
    if (!run.LoadBackend()) return 1;
    HostBackend& backend = run.Backend();
    char name[256];
    int32_t nameResult = backend.GetConduitName(name, sizeof name);
    std::printf("name: %s\n", nameResult == 0 ? name : "");
    std::printf("version: %d\n", backend.GetConduitVersion());

    NameQuery query;
    std::memset(&query, 0, sizeof query);
    query.version = 1;
    query.size = sizeof query;
    std::snprintf(query.userName, sizeof query.userName, "%s", run.Options().user.c_str());
    char infoName[256];
    uint32_t capacity = sizeof infoName;
    int32_t result = backend.GetConduitInfo(0, &query, infoName, &capacity);
    std::printf("info 0: %s (result %d)\n", result == 0 ? infoName : "", result);
    for (int32_t type = 1; type <= 2; ++type) {
        uint32_t value = 0;
        uint32_t size = sizeof value;
        result = backend.GetConduitInfo(type, nullptr, &value, &size);
        std::printf("info %d: 0x%08x (result %d)\n", type, value, result);
    }
    return 0;
}

}  // namespace zov::host
