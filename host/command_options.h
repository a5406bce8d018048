// Every option of the host's command line, once: the global options and
// each command's own. The command table (commands.cpp) builds its rows from
// these handles, with the placeholders, values and help it shows; each
// command's body asks its parsed options for them.
#pragma once

#include "host/command_line.h"

namespace zov::host {

// Before or after the command.
inline constexpr TextHandle kHandheldOption{"--handheld"};
inline constexpr TextHandle kUserFolderOption{"--user-folder"};
inline constexpr TextHandle kUserOption{"--user"};
inline constexpr FlagHandle kQuietFlag{"--quiet"};
inline constexpr FlagHandle kVerboseFlag{"--verbose"};

// sync
inline constexpr NumberHandle kSyncTypeOption{"--type"};
inline constexpr FlagHandle kStatsFlag{"--stats"};
inline constexpr FlagHandle kNoWaitFlag{"--no-wait"};

// configure
inline constexpr ChoiceHandle kActionOption{"--action"};
inline constexpr FlagHandle kDefaultFlag{"--default"};

// mirror
inline constexpr NumberHandle kMirrorTypeOption{"--type"};
inline constexpr TextHandle kLocalOption{"--local"};
inline constexpr NumberHandle kSideOption{"--side"};

// sample
inline constexpr NumberHandle kSampleDaysOption{"--days"};
inline constexpr FlagHandle kSampleForceFlag{"--force"};

// chart
inline constexpr TextHandle kFromOption{"--from"};
inline constexpr TextHandle kToOption{"--to"};
inline constexpr NumberHandle kChartDaysOption{"--days"};
inline constexpr TextHandle kChartOutOption{"--out"};

// lists
inline constexpr TextHandle kListsOutOption{"--out"};
inline constexpr FlagHandle kListsForceFlag{"--force"};

}  // namespace zov::host
