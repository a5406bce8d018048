// Progress of a long run on the terminal: after the run has gone on for a
// second, one line on standard error, redrawn in place, says which action
// runs and how many records it has done of how many:
//
//   sync (report): ZOVDietDb 12000 of 65535 records
//
// and the line is erased when the run ends. Nothing is shown when standard
// error is not a terminal, so files and redirected output never see it.
// The records come from the handheld as it serves them; a ticker keeps the
// line up while the run works on without the handheld (the report's later
// passes read from the run's cache).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zov::host {

class TerminalProgress {
public:
    // Seconds from any fixed start, never going back.
    using Clock = std::function<double()>;

    // `terminal` null shows nothing.
    TerminalProgress(std::FILE* terminal, std::string action, Clock clock);
    ~TerminalProgress();  // Finish()
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    bool Shows() const { return terminal_ != nullptr; }
    // A record of `database` done: `done` records of `total` (0: not known).
    void Records(const std::string& database, uint32_t done, uint32_t total);
    // Shows the line as it stands when it is due (the run is past its first
    // second and nothing was drawn for a while) and not shown yet.
    void Tick();
    // Erases the line, when one was shown.
    void Finish();

private:
    // Draws the line when due, made anew from the last record's place when
    // records came since; `always` draws it however soon after the last.
    void DrawLocked(bool always);

    std::FILE* terminal_;
    std::string action_;
    Clock clock_;
    double start_;
    std::mutex mutex_;
    std::string text_;   // the line as it stood when last made
    std::string shown_;  // the line last drawn
    // The last record's place, and whether the line was made since.
    std::string database_;
    uint32_t done_ = 0;
    uint32_t total_ = 0;
    bool recordsPending_ = false;
    double lastDrawn_ = -1;
    size_t shownWidth_ = 0;
};

// Calls progress.Tick() ten times a second on a thread of its own while it
// exists (not at all when the progress shows nothing).
class ProgressTicker {
public:
    explicit ProgressTicker(TerminalProgress& progress);
    ~ProgressTicker();
    ProgressTicker(const ProgressTicker&) = delete;
    ProgressTicker& operator=(const ProgressTicker&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Standard error when it is a terminal, otherwise null.
std::FILE* ProgressTerminal();
// The process's steady clock in seconds.
double SteadySeconds();

}  // namespace zov::host
