#pragma once

#include <juce_core/juce_core.h>

// A one-line progress bar on standard error with the time left, drawn only
// when standard error is a terminal, so logs and pipes stay clean. Redraws
// only when the shown percentage or time changes; safe to call from several
// threads.
class TerminalProgress
{
public:
    // Nothing is drawn when shown is false, nor before delayMs have passed (so
    // a short job stays quiet).
    explicit TerminalProgress (juce::String label, bool shown = true, int delayMs = 0);
    ~TerminalProgress();

    TerminalProgress (const TerminalProgress&) = delete;
    TerminalProgress& operator= (const TerminalProgress&) = delete;

    // fraction 0-1
    void update (double fraction);
    // Ends the line (also done by the destructor).
    void finish();

private:
    const juce::String label;
    const bool enabled;
    const double startMs;
    const int delayMs;
    juce::String shownTimeLeft;
    juce::CriticalSection lock;
    int shownPercent = -1;
    bool finished = false;
};
