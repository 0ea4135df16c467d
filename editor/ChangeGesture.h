#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A press's change gesture on a parameter, which hosts use to record
// automation: opened by begin(), closed by end(). A begin while one is open
// (a second touch without a release) closes that one first, and a control
// removed while held closes the gesture it opened. Without a parameter every
// call does nothing.
class ChangeGesture
{
public:
    explicit ChangeGesture (juce::RangedAudioParameter* parameter);
    ~ChangeGesture();

    // A click's write: the value inside a gesture of its own, so a host
    // recording automation keeps it.
    static void write (juce::RangedAudioParameter& parameter, float normalisedValue);

    void begin();
    // Closes the open gesture, if there is one.
    void end();
    bool isOpen() const { return open; }

private:
    juce::RangedAudioParameter* const parameter;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (ChangeGesture)
};
