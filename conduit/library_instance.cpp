#include "conduit/library_instance.h"

#include "platform/current_platform.h"

namespace zov {

namespace {
int gAttachCount = 0;
}

void OnProcessAttach(void* instance) {
    if (gAttachCount == 0) SetModuleInstance(instance);
    ++gAttachCount;
}

void OnProcessDetach() { --gAttachCount; }

int AttachCount() { return gAttachCount; }

}  // namespace zov
