// The windows build's dialog runner: the real "Change HotSync Action"
// dialog from the library's own templates.
#pragma once

namespace zov {

class DialogRunner;

// The runner that shows the dialog modally, owned by the foreground window.
DialogRunner* WindowsDialogRunner();
// Makes it the current runner when none is set yet.
void InstallWindowsDialogRunner();

}  // namespace zov
