// ReportText: the report's text on its way to the report file, gathered in
// pieces of kReportPiece bytes or more, each handed to the file at once, so
// that a report costs one write per piece instead of one per few lines.
//
// The text file still does the text mode (every "\n" goes out as CR LF),
// and takes the text up to its first NUL: the report's text holds none.
// Once the file has refused a piece nothing more is handed to it: the
// report cannot be committed anyway (the file's Commit fails).
#pragma once

#include <cstddef>
#include <string>

#include "platform/c_locale_format.h"  // ZOV_PRINTF

namespace zov {

class TextFile;

// What the report gathers before it writes.
constexpr size_t kReportPiece = 64 * 1024;

class ReportText {
public:
    // `file` must outlive this object; what is gathered and not yet handed
    // on when it is destroyed is dropped (Finish hands it on).
    explicit ReportText(TextFile& file);

    ReportText(const ReportText&) = delete;
    ReportText& operator=(const ReportText&) = delete;

    // Appends `text` (NUL-terminated), or `length` bytes of it.
    void Puts(const char* text);
    void Append(const char* text, size_t length);
    // printf-style, formatted in the "C" locale (FormatCArgs).
    void Printf(const char* format, ...) ZOV_PRINTF(2, 3);

    // Hands what is gathered to the file. False when memory ran out for the
    // text or the file refused a piece, then or before.
    bool Finish();

private:
    // Hands the gathered text to the file when it has a piece's worth.
    void PassOnWhenFull();
    void PassOn();

    TextFile& file_;
    std::string pending_;
    bool outOfMemory_ = false;
    bool fileFailed_ = false;
};

}  // namespace zov
