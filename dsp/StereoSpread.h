#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Narrows a stereo signal toward mono: width 1 leaves it unchanged, 0 sums
// both channels to their average.
class StereoSpread : public juce::AudioSource
{
public:
    StereoSpread() = default;

    // The width a voice uses for the "spread" setting: narrowing only happens
    // below 0.25, where the crowd positions have already collapsed to the centre.
    static float widthForSpread (float spread) noexcept;

    void setWidth (float w) noexcept { width = w; }
    float getWidth() const noexcept { return width; }
    void setSource (juce::AudioSource* s) noexcept { source = s; }

    // Narrows a region in place (nothing to do at full width or in mono).
    void apply (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) const noexcept;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float width = 1.0f;
    juce::AudioSource* source = nullptr;
};
