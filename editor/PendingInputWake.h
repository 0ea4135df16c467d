#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps input from stalling in the X client library's queue. The framework's
// Linux event loop reads X events when the server's socket becomes readable,
// but its own calls between two reads (a repaint waiting for its completion,
// a focus query) may pull newly arrived events into the library's queue:
// the socket is then empty, and a key press or click sits unhandled until
// the next event arrives — with an idle panel, until the musician moves the
// mouse. A few times a second this looks at the queue and, when events wait
// there, sends the window a message of no meaning, whose arrival makes the
// loop read and handle everything queued. Elsewhere it does nothing.
class PendingInputWake : private juce::Timer
{
public:
    explicit PendingInputWake (juce::Component& windowContent);
    ~PendingInputWake() override;

private:
    void timerCallback() override;

    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE (PendingInputWake)
};
