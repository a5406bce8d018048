// The library instance: the module handle recorded at the first process
// attach (source of every resource) and the attach count.
#pragma once

namespace zov {

// A process attach: records `instance` when the count is 0, then counts.
void OnProcessAttach(void* instance);
void OnProcessDetach();
int AttachCount();

}  // namespace zov
