// Ids of the strings in resources/strings.inc that the code names.
#pragma once

#ifndef RC_INVOKED
namespace zov {
constexpr unsigned kStrConduitName = 1;
constexpr unsigned kStrRecordId = 3379;
constexpr unsigned kStrRecordIndex = 3380;
constexpr unsigned kStrCurrentSettings = 8004;
constexpr unsigned kStrActionReport = 8005;
constexpr unsigned kStrActionToHandheld = 8006;
constexpr unsigned kStrActionToDesktop = 8007;
constexpr unsigned kStrActionNothing = 8008;
constexpr unsigned kStrActionGroup = 8009;
}  // namespace zov
#endif
