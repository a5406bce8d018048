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
    : terminal_(terminal), action_(std::move(action)), clock_(std::move(clock)), start_(clock_ ? clock_() : 0),
      text_(action_) {}

TerminalProgress::~TerminalProgress() { Finish(); }

// A record costs a note of where the handheld stands; the line is made
// only when it is drawn, a few times a second at most.
void TerminalProgress::Records(const std::string& database, uint32_t done, uint32_t total) {
    if (!terminal_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (database_ != database) database_ = database;
    done_ = done;
    total_ = total;
    recordsPending_ = true;
    DrawLocked(done == total);
}

void TerminalProgress::Tick() {
    if (!terminal_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (recordsPending_ || text_ != shown_) DrawLocked(false);
}

void TerminalProgress::DrawLocked(bool always) {
    const double now = clock_();
    if (now - start_ < kQuietSeconds) return;
    if (!always && lastDrawn_ >= 0 && now - lastDrawn_ < kRedrawSeconds) return;
    if (recordsPending_) {
        text_ = action_ + ": " + database_ + " " + std::to_string(done_);
        text_ += total_ ? " of " + std::to_string(total_) + " records" : std::string(done_ == 1 ? " record" : " records");
        recordsPending_ = false;
    }
    lastDrawn_ = now;
    shown_ = text_;
    std::string line = text_;
    if (line.size() < shownWidth_) line.append(shownWidth_ - line.size(), ' ');
    std::fprintf(terminal_, "\r%s", line.c_str());
    std::fflush(terminal_);
    if (text_.size() > shownWidth_) shownWidth_ = text_.size();
}

void TerminalProgress::Finish() {
    if (!terminal_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (shownWidth_ == 0) return;
    std::fprintf(terminal_, "\r%s\r", std::string(shownWidth_, ' ').c_str());
    std::fflush(terminal_);
    shownWidth_ = 0;
    shown_.clear();
}

ProgressTicker::ProgressTicker(TerminalProgress& progress) {
    if (!progress.Shows()) return;
    thread_ = std::thread([this, &progress] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; })) {
            lock.unlock();
            progress.Tick();
            lock.lock();
        }
    });
}

ProgressTicker::~ProgressTicker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zov::host
