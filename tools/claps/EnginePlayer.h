#pragma once

#include "samples/SampleManager.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

// Plays single claps through the instrument's own processor, as a host
// would: one clapper, every other parameter at its default, 48 kHz. Used to
// measure the library as players hear it.
class EnginePlayer
{
public:
    static constexpr double sampleRate = 48000.0;

    // Decodes the library in dataFile for every processor this player makes.
    // Must be made before any other processor or sample manager in the
    // process, since they share one library.
    explicit EnginePlayer (const juce::File& dataFile);
    ~EnginePlayer();

    EnginePlayer (const EnginePlayer&) = delete;
    EnginePlayer& operator= (const EnginePlayer&) = delete;

    // Empty when the library loaded; otherwise why not.
    juce::String problem() const;

    // One note (60 Basic, 62 Bright, 64 Soft, 65 Snap) at a velocity, played by
    // a freshly made processor, `seconds` long, stereo.
    juce::AudioBuffer<float> play (int note, int velocity, double seconds) const;

private:
    // Declared first: the file is made the default before the library opens it.
    juce::File dataFile;
    juce::SharedResourcePointer<SampleManager> library;
};
