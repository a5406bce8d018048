#include "platform/platform.h"

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/memory_blocks.h"
#include "platform/resources.h"

namespace zov {

Platform DefaultPlatform() {
    Platform platform;
    platform.resources = DefaultResources();
    platform.files = DefaultFileSystem();
    platform.codePage = DefaultCodePage();
    platform.memory = DefaultMemoryBlocks();
    return platform;
}

}  // namespace zov
