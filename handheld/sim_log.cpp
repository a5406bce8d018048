#include "handheld/sim_log.h"

namespace zov {
namespace handheld {

void SimLog::AddEntry(const char* text, int32_t activity) {
    entries_.push_back(SimLogEntry{text ? text : "", activity});
}

void SimLog::AddFormattedText(int32_t activity, const char* text) {
    entries_.push_back(SimLogEntry{text ? text : "", activity});
}

}  // namespace handheld
}  // namespace zov
