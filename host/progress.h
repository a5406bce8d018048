// Progress of a long run on the terminal: after the run has gone on for a
// second, one line on standard error, redrawn in place, says which action
// runs and how many records it has done of how many:
//
//   report: ZOVDietDb 12000 of 65535 records
//
// and the line is erased when the run ends. Nothing is shown when standard
// error is not a terminal, so files and redirected output never see it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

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

    // A record of `database` done: `done` records of `total` (0: not known).
    void Records(const std::string& database, uint32_t done, uint32_t total);
    // Erases the line, when one was shown.
    void Finish();

private:
    std::FILE* terminal_;
    std::string action_;
    Clock clock_;
    double start_;
    double lastDrawn_ = -1;
    size_t shownWidth_ = 0;
};

// Standard error when it is a terminal, otherwise null.
std::FILE* ProgressTerminal();
// The process's steady clock in seconds.
double SteadySeconds();

}  // namespace zov::host
