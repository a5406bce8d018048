#include "tests/wine/host_process/loaded_conduit.h"

#include <cstring>

#include "host/win/dll_symbols.h"
#include "tests/wine/dialog_driver.h"  // ConduitPathBesideProgram

namespace zov::wine_tests {

std::string ExampleHandheldFolder() {
    return std::string(ZOV_SOURCE_DIR) + "\\tests\\wine\\fixtures\\report-example\\handheld";
}

LoadedConduit::LoadedConduit()
    : module_(LoadLibraryExA(ConduitPathBesideProgram().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    if (!module_) return;
    // The stand-in the conduit's imports loaded: this only finds it.
    HMODULE sync20 = GetModuleHandleA("SYNC20.dll");
    loaded_ = host::ResolveExport(module_, "OpenConduit", &openConduit) &&
              host::ResolveExport(module_, "GetConduitName", &getConduitName) &&
              host::ResolveExport(module_, "GetConduitVersion", &getConduitVersion) &&
              host::ResolveExport(module_, "GetConduitInfo", &getConduitInfo) &&
              host::ResolveExport(module_, "ConfigureConduit", &configureConduit) &&
              host::ResolveExport(module_, "CfgConduit", &cfgConduit) &&
              host::ResolveExport(sync20, "ZovHandheldAttach", &attach_);
}

LoadedConduit::~LoadedConduit() {
    if (module_) FreeLibrary(module_);
}

bool LoadedConduit::AttachHandheld(const std::string& folder) const { return attach_ && attach_(folder.c_str()) == 0; }

int32_t LoadedConduit::Sync(int32_t syncType, const std::string& userFolder) const {
    SyncSettings settings;
    std::memset(&settings, 0, sizeof settings);
    settings.syncType = syncType;
    if (userFolder.size() >= sizeof settings.userFolder) return -1;
    std::memcpy(settings.userFolder, userFolder.c_str(), userFolder.size() + 1);
    int host = 0;
    return openConduit(&host, &settings);
}

}  // namespace zov::wine_tests
