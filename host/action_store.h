// Each user's default and next HotSync action, kept by the host in the
// desktop folder ("ZOVDietActions.txt", one line per user:
// NAME<TAB>DEFAULT<TAB>NEXT), as the desktop host keeps them.
//
// The file is read and written in binary: a line ends with LF or CR LF,
// every byte of a name counts (a Ctrl-Z included), and a line the host does
// not understand is kept byte for byte, line end and all. Every access is
// made under the desktop folder's lock (desktop_files.h), and a change
// reads the file again and replaces it atomically, so that runs for other
// users at the same time lose nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace zov::host {

constexpr char kActionsFileName[] = "ZOVDietActions.txt";

struct UserActions {
    int32_t defaultAction = 0;  // FastSync: the report
    int32_t nextAction = 0;
};

// The actions stored for `user` in `folder` (this program's path form), or
// the defaults when none are. False when the file exists but cannot be
// read, or the folder cannot be locked.
bool LoadUserActions(FileSystem& files, const std::string& folder, const std::string& user,
                     UserActions* actions);
// Under the lock: reads what is stored for `user` (or the defaults), lets
// `change` change it, and stores the result in place of the user's line
// (a new user's line goes at the end), keeping every other line; *stored
// (when given) gets what was stored. False, with the file as it was, when
// it cannot be read or written (but for a folder sync that fails once the
// new file is in place: that file stays, not known to outlast a power cut).
bool UpdateUserActions(FileSystem& files, const std::string& folder, const std::string& user,
                       const std::function<void(UserActions*)>& change, UserActions* stored = nullptr);

}  // namespace zov::host
