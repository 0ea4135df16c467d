#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The tilt EQ: crossfades the signal with a low-passed copy (tilt below 0,
// darker) or a high-passed copy (tilt above 0, brighter) whose cutoff moves
// with the tilt. The crossfade follows a change over exactly one block.
class Tilter : public juce::AudioSource
{
public:
    // A topology-preserving state-variable filter (two integrators).
    struct StateVariableFilter
    {
        float g = 0.0f, k = 2.0f, d = 1.0f, s1 = 0.0f, s2 = 0.0f;

        void setCutoff (float normalisedCutoff) noexcept;
        void reset() noexcept { s1 = s2 = 0.0f; }
    };

    Tilter() = default;

    // The cutoff for the tilt h as a fraction of the prepared sample rate:
    // the low-pass closes fast as the tilt goes dark, the high-pass opens
    // slowly as it goes bright.
    float getCutoff (float h) const noexcept;
    // The wet mix the crossfade heads for: none near 0, all beyond |h| = 0.15.
    static float targetMixFor (float h) noexcept;
    // A fitted polynomial standing in for tan (pi * l), l below about 0.25.
    static float prewarp (float l) noexcept;

    void setSource (juce::AudioSource* s) noexcept { source = s; }
    void setAmount (float h) noexcept { amount = h; }
    float getAmount() const noexcept { return amount; }
    float getWetMix() const noexcept { return wetMix; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float amount = 0.0f;
    float wetMix = 0.0f;
    float base = 440.0f / 44100.0f;
    float lowRange = 13000.0f / 44100.0f;
    float highRange = 5000.0f / 44100.0f;
    StateVariableFilter leftFilter;
    StateVariableFilter rightFilter;
    juce::AudioBuffer<float> scratch;
    juce::AudioSource* source = nullptr;
};
