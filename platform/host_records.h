// The records the HotSync host hands to the library, byte-exact in the
// 32-bit windows build (little-endian; checked below). The native build
// keeps the same fields in the same order with native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

// SyncType: the action of one HotSync. The dialog offers 0, 2, 3 and 6; 4,
// 5 and 7 are the host's own kinds of run, which the generic synchronizer
// runs as copies: 5 to the desktop, leaving the handheld as it is, 4 and 7
// to the handheld, leaving the desktop file as it is.
enum SyncType : int32_t {
    kFastSync = 0,
    kSlowSync = 1,
    kCopyToDesktop = 2,
    kCopyToHandheld = 3,
    kInstall = 4,
    kBackup = 5,
    kDoNothing = 6,
    kProfileInstall = 7,
};
// The highest SyncType: the generic synchronizer refuses any above it.
constexpr int32_t kLastSyncType = kProfileInstall;

#pragma pack(push, 1)

// The host's settings for one HotSync of one user.
struct SyncSettings {
    int32_t syncType;              // 0
    char userFolder[256];          // 4    ends with a backslash
    char localName[256];           // 260  desktop data file ("GenericDB.DAT" when empty)
    uint8_t hostArea516[256];      // 516
    const char* remoteNames[32];   // 772  handheld databases to synchronise
    void** remoteInfos;            // 900  host's database descriptions, or null
    int16_t remoteCount;           // 904
    uint8_t hostArea906[2];        // 906
    uint32_t remoteWord1;          // 908  creator for a built description
    uint8_t hostArea912[2];        // 912
    uint32_t remoteWord2;          // 914  type for a built description
    uint8_t hostArea918[8];        // 918
    int32_t sideSelector;          // 926
    uint8_t hostArea930[268];      // 930
};

#pragma pack(pop)

// The configuration record of CfgConduit (352 bytes).
struct ConduitConfig {
    int32_t version;        // 0   must be 1
    int32_t size;           // 4   352
    int32_t hostWord1;      // 8   nonzero: the dialog shows the current settings
    int32_t hostWord2;      // 12
    char userName[64];      // 16
    char text[256];         // 80  not read by the library
    int32_t defaultAction;  // 336
    int32_t nextAction;     // 340
    int32_t chosenAction;   // 344 written on OK
    int32_t chosenScope;    // 348 written on OK: 1 default, 2 not
};

// The input record of GetConduitInfo type 0 (80 bytes).
struct NameQuery {
    int32_t version;     // must be 1
    int32_t size;        // must be 80
    int32_t hostWord1;
    int32_t hostWord2;
    char userName[64];
};

// The host's record given to ConfigureConduit; the library touches only
// the scope at 516 and the SyncType at 520.
struct LegacyConfigRecord {
    uint8_t hostArea[516];
    int32_t chosenScope;  // 516
    int32_t syncType;     // 520
};

constexpr int32_t kScopeDefault = 1;
constexpr int32_t kScopeOnce = 2;

static_assert(sizeof(ConduitConfig) == 352, "ConduitConfig layout");
static_assert(offsetof(ConduitConfig, defaultAction) == 336, "ConduitConfig layout");
static_assert(offsetof(ConduitConfig, chosenScope) == 348, "ConduitConfig layout");
static_assert(sizeof(NameQuery) == 80, "NameQuery layout");
static_assert(offsetof(LegacyConfigRecord, chosenScope) == 516, "LegacyConfigRecord layout");
static_assert(offsetof(LegacyConfigRecord, syncType) == 520, "LegacyConfigRecord layout");
static_assert(offsetof(SyncSettings, userFolder) == 4, "SyncSettings layout");
static_assert(offsetof(SyncSettings, localName) == 260, "SyncSettings layout");
static_assert(offsetof(SyncSettings, remoteNames) == 772, "SyncSettings layout");

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(SyncSettings) == 1198, "SyncSettings layout");
static_assert(offsetof(SyncSettings, remoteInfos) == 900, "SyncSettings layout");
static_assert(offsetof(SyncSettings, remoteCount) == 904, "SyncSettings layout");
static_assert(offsetof(SyncSettings, remoteWord1) == 908, "SyncSettings layout");
static_assert(offsetof(SyncSettings, remoteWord2) == 914, "SyncSettings layout");
static_assert(offsetof(SyncSettings, sideSelector) == 926, "SyncSettings layout");
#endif

}  // namespace zov
