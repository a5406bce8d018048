#include "platform/hotsync_log.h"

#include <cstdarg>
#include <cstdio>

namespace zov {

void HotSyncLog::AddFormattedEntry(int32_t activity, const char* format, ...) {
    char text[kMaxFormatted];
    va_list args;
    va_start(args, format);
    int written = FormatCArgs(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) text[0] = '\0';
    AddFormattedText(activity, text);
}

}  // namespace zov
