// The six exported functions through which the HotSync host drives the
// conduit. Each answers with a status code; nothing else leaves them.
//
// They are the system's edge: the host hands in nothing but its records, so
// the platform comes from the process's current instances, once per call,
// and is handed down from here.
#include "conduit/exports.h"

#include <cstring>
#include <new>

#include "platform/current_platform.h"
#include "platform/dialog_runner.h"
#include "platform/resources.h"
#include "resources/string_ids.h"
#include "sync/diet_syncer.h"

using namespace zov;

namespace {

// The host's error numbers.
enum : int32_t {
    kErrBadInfoType = 4208,
    kErrNullOutput = 4209,
    kErrBadOutputSize = 4211,
    kErrNullInput = 4212,
    kErrBadInput = 4213,
    kErrNoName = 4214,
    kErrNullOutputSize = 4215,
    kErrNullConfigSize = 4216,
    kErrBadConfigType = 4217,
    kErrBadConfigSize = 4218,
    kErrBadConfigVersion = 4219,
};

constexpr int kTemplateWithSettings = 101;
constexpr int kTemplatePlain = 399;

// 0 OK, 1 Cancel, -1 when no dialog can be shown.
int32_t RunDialog(int templateId, ConduitConfig* config) {
    DialogRunner* runner = CurrentDialogRunner();
    return runner ? runner->RunActionDialog(templateId, config) : -1;
}

}  // namespace

extern "C" {

int32_t ZOV_CDECL OpenConduit(void* first, SyncSettings* settings) {
    if (!first || !settings) return -1;
    const Platform platform = CurrentPlatform();
    DietSyncer* syncer = new (std::nothrow) DietSyncer(platform, settings, 3);
    if (!syncer) return -1;
    int32_t result = syncer->Perform();
    delete syncer;
    return result;
}

int32_t ZOV_CDECL GetConduitName(char* buffer, int32_t size) {
    const int capacity = static_cast<uint16_t>(size);
    if (!buffer || capacity < 2) return -1;
    return CurrentResources()->LoadString(kStrConduitName, buffer, capacity) > 0 ? 0 : -1;
}

int32_t ZOV_CDECL GetConduitVersion(void) { return 0x0102; }

int32_t ZOV_CDECL GetConduitInfo(int32_t infoType, void* input, void* output, uint32_t* outputSize) {
    if (!output) return kErrNullOutput;
    if (!outputSize) return kErrNullOutputSize;
    if (infoType < 0 || infoType > 2) return kErrBadInfoType;
    if (infoType == 0) {
        if (!input) return kErrNullInput;
        const NameQuery* query = static_cast<const NameQuery*>(input);
        if (query->version != 1 || query->size != static_cast<int32_t>(sizeof(NameQuery))) return kErrBadInput;
        int capacity = *outputSize > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(*outputSize);
        if (CurrentResources()->LoadString(kStrConduitName, static_cast<char*>(output), capacity) <= 0)
            return kErrNoName;
        return 0;
    }
    if (*outputSize != 4) return kErrBadOutputSize;
    const uint32_t answer = infoType == 1 ? 0x10000000u : 0u;
    std::memcpy(output, &answer, sizeof answer);
    return 0;
}

int32_t ZOV_CDECL ConfigureConduit(LegacyConfigRecord* record) {
    if (!record) return -1;
    ConduitConfig config;
    std::memset(&config, 0, sizeof config);
    config.version = 1;
    config.size = sizeof(ConduitConfig);
    config.defaultAction = record->syncType;
    config.nextAction = record->syncType;
    config.chosenAction = record->syncType;
    config.chosenScope = kScopeOnce;
    if (RunDialog(kTemplatePlain, &config) != 0) return -1;
    record->syncType = config.chosenAction;
    record->chosenScope = config.chosenScope;
    return 0;
}

int32_t ZOV_CDECL CfgConduit(int32_t configType, void* configPointer, uint32_t* configSize) {
    if (!configPointer) return kErrNullInput;
    if (!configSize) return kErrNullConfigSize;
    if (*configSize != sizeof(ConduitConfig)) return kErrBadConfigSize;
    if (configType != 0) return kErrBadConfigType;
    ConduitConfig* config = static_cast<ConduitConfig*>(configPointer);
    if (config->version != 1) return kErrBadConfigVersion;

    NameQuery query;
    std::memset(&query, 0, sizeof query);
    query.version = 1;
    query.size = sizeof(NameQuery);
    query.hostWord1 = config->hostWord1;
    query.hostWord2 = config->hostWord2;
    std::memcpy(query.userName, config->userName, sizeof query.userName);
    char name[256];
    uint32_t capacity = sizeof name;
    int32_t result = GetConduitInfo(0, &query, name, &capacity);
    if (result != 0) return result;

    RunDialog(kTemplateWithSettings, config);
    return 0;
}

}  // extern "C"
