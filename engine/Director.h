#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class KV7Settings;

// One trigger's crowd of clappers. Until the crowd engine lands a Director
// only records the triggers it receives and renders silence.
class Director : public juce::AudioSource
{
public:
    struct Trigger
    {
        int sound = -1;
        int velocity = 0;
        int sampleOffset = 0;
    };

    Director() = default;
    void setSettings (KV7Settings* s) noexcept { settings = s; }

    void trigger (int sound, int velocity, int sampleOffset) noexcept;

    int getTriggerCount() const noexcept { return triggerCount; }
    Trigger getLastTrigger() const noexcept { return lastTrigger; }

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override { info.clearActiveBufferRegion(); }

private:
    KV7Settings* settings = nullptr;
    int triggerCount = 0;
    Trigger lastTrigger;
};
