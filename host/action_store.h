// Each user's default and next HotSync action, kept by the host in the
// desktop folder ("ZOVDietActions.txt", one line per user:
// NAME<TAB>DEFAULT<TAB>NEXT), as the desktop host keeps them.
#pragma once

#include <cstdint>
#include <string>

namespace zov::host {

struct UserActions {
    int32_t defaultAction = 0;  // FastSync: the report
    int32_t nextAction = 0;
};

// The actions stored for `user` in `folder`, or the defaults.
UserActions LoadUserActions(const std::string& folder, const std::string& user);
// Stores `actions` for `user`, keeping the other users' lines; false when
// the file cannot be written.
bool SaveUserActions(const std::string& folder, const std::string& user, const UserActions& actions);

}  // namespace zov::host
