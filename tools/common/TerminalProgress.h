#pragma once

#include <juce_core/juce_core.h>

// A one-line progress bar on standard error, drawn only when standard error
// is a terminal, so logs and pipes stay clean. Redraws only when the shown
// percentage changes; safe to call from several threads.
class TerminalProgress
{
public:
    explicit TerminalProgress (juce::String label);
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
    juce::CriticalSection lock;
    int shownPercent = -1;
    bool finished = false;
};
