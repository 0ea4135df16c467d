#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class EngineSettings;

// The gate of echo signals: passes its source unchanged while holding (the
// clap's delay plus 50 ms), then fades it out over the "decay" time along a
// curve the settings choose, then stays closed.
class Envelope : public juce::AudioSource
{
public:
    enum State
    {
        hold = 0,
        decay = 1,
        off = 2
    };

    Envelope() = default;

    void setSource (juce::AudioSource* s) noexcept { source = s; }
    void setSettings (EngineSettings* s) noexcept { settings = s; }

    void start (int delayFrames) noexcept;

    int getState() const noexcept { return state; }
    float getPhase() const noexcept { return phase; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float sampleRate = 44100.0f;
    EngineSettings* settings = nullptr;
    juce::AudioSource* source = nullptr;
    int state = off;
    int holdCounter = 0;
    float phase = 0.0f;
};
