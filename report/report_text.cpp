// The report's gathered text (report/report_text.h).
//
// Memory for the text is set aside once, a piece and a long line's worth,
// so that appending does not allocate while the report runs; a line that
// would not fit (which only a format far longer than the report's could
// give) grows the text. Memory that runs out is noted instead of thrown:
// nothing leaves the system as an exception.
#include "report/report_text.h"

#include <cstdarg>
#include <new>

#include "platform/files.h"

namespace zov {

namespace {
// Beside a piece, room for the longest line the report writes.
constexpr size_t kPieceSlack = 4096;
}  // namespace

ReportText::ReportText(TextFile& file) : file_(file) {
    try {
        pending_.reserve(kReportPiece + kPieceSlack);
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
    }
}

void ReportText::Puts(const char* text) { Append(text, std::char_traits<char>::length(text)); }

void ReportText::Append(const char* text, size_t length) {
    if (outOfMemory_ || fileFailed_) return;
    try {
        pending_.append(text, length);
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        return;
    }
    PassOnWhenFull();
}

void ReportText::Printf(const char* format, ...) {
    if (outOfMemory_ || fileFailed_) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = FormatCArgs(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0) {
        // Formatted in place behind the gathered text; the terminator the
        // formatting writes is dropped again.
        const size_t at = pending_.size();
        try {
            pending_.resize(at + static_cast<size_t>(needed) + 1);
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
        if (!outOfMemory_) {
            FormatCArgs(&pending_[at], static_cast<size_t>(needed) + 1, format, args);
            pending_.resize(at + static_cast<size_t>(needed));
        }
    }
    va_end(args);
    PassOnWhenFull();
}

void ReportText::PassOnWhenFull() {
    if (pending_.size() >= kReportPiece) PassOn();
}

void ReportText::PassOn() {
    if (pending_.empty() || outOfMemory_ || fileFailed_) return;
    // The text file's own buffer takes the piece whole and writes it at
    // once.
    if (file_.Puts(pending_.c_str()) < 0 || !file_.Flush()) fileFailed_ = true;
    pending_.clear();
}

bool ReportText::Finish() {
    PassOn();
    return !outOfMemory_ && !fileFailed_;
}

}  // namespace zov
