#include "host/progress.h"

#include <chrono>
#include <utility>

namespace zov::host {

namespace {
// Shown only for runs longer than this, and redrawn at most this often.
constexpr double kQuietSeconds = 1.0;
constexpr double kRedrawSeconds = 0.1;
}  // namespace

TerminalProgress::TerminalProgress(std::FILE* terminal, std::string action, Clock clock)
    : terminal_(terminal), action_(std::move(action)), clock_(std::move(clock)), start_(clock_ ? clock_() : 0) {}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::Records(const std::string& database, uint32_t done, uint32_t total) {
    if (!terminal_) return;
    const double now = clock_();
    if (now - start_ < kQuietSeconds) return;
    if (lastDrawn_ >= 0 && now - lastDrawn_ < kRedrawSeconds && done != total) return;
    lastDrawn_ = now;
    std::string text = action_ + ": " + database + " " + std::to_string(done);
    text += total ? " of " + std::to_string(total) + " records" : std::string(done == 1 ? " record" : " records");
    const size_t width = text.size();
    if (width < shownWidth_) text.append(shownWidth_ - width, ' ');
    std::fprintf(terminal_, "\r%s", text.c_str());
    std::fflush(terminal_);
    if (width > shownWidth_) shownWidth_ = width;
}

void TerminalProgress::Finish() {
    if (!terminal_ || shownWidth_ == 0) return;
    std::fprintf(terminal_, "\r%s\r", std::string(shownWidth_, ' ').c_str());
    std::fflush(terminal_);
    shownWidth_ = 0;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zov::host
