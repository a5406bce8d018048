// The conduit as a long-running desktop host drives it: loaded from beside
// this program with LoadLibrary for one synchronisation, its exports looked
// up with GetProcAddress, and unloaded again. The stand-in SYNC20.dll and
// HSLOG20.dll come and go with it (this program does not link them), and
// their control interface serves the handheld folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "conduit/exports.h"

namespace zov::wine_tests {

// The handheld folder of the example diary, checked in for the Wine tests.
std::string ExampleHandheldFolder();

class LoadedConduit {
public:
    LoadedConduit();
    ~LoadedConduit();
    LoadedConduit(const LoadedConduit&) = delete;
    LoadedConduit& operator=(const LoadedConduit&) = delete;

    // True when the conduit, its six exports and the stand-ins' control
    // interface were all found.
    bool Loaded() const { return loaded_; }

    // Serves `folder` (a Windows path) as the handheld.
    bool AttachHandheld(const std::string& folder) const;
    // One HotSync of `syncType` for the desktop folder `userFolder` (a
    // Windows path ending with a backslash); the conduit's result.
    int32_t Sync(int32_t syncType, const std::string& userFolder) const;

    decltype(&::OpenConduit) openConduit = nullptr;
    decltype(&::GetConduitName) getConduitName = nullptr;
    decltype(&::GetConduitVersion) getConduitVersion = nullptr;
    decltype(&::GetConduitInfo) getConduitInfo = nullptr;
    decltype(&::ConfigureConduit) configureConduit = nullptr;
    decltype(&::CfgConduit) cfgConduit = nullptr;

private:
    HMODULE module_ = nullptr;
    int32_t(ZOV_CDECL* attach_)(const char*) = nullptr;
    bool loaded_ = false;
};

}  // namespace zov::wine_tests
