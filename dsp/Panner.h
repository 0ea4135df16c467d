#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Places a voice in the stereo field with fixed left and right gains. The law
// sin^1.5 gives -4.5 dB on each side at the centre, between constant power
// (-3 dB) and constant amplitude (-6 dB).
class Panner : public juce::AudioSource
{
public:
    Panner() = default;

    // x from 0 (left) to 1 (right); computed once per clap, never per frame.
    void setPosition (float x) noexcept;
    void setSource (juce::AudioSource* s) noexcept { source = s; }

    float getLeftGain() const noexcept { return leftGain; }
    float getRightGain() const noexcept { return rightGain; }

    // Applies the gains to a region in place (the left gain alone to a
    // single channel).
    void apply (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) const noexcept;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    juce::AudioSource* source = nullptr;
};
