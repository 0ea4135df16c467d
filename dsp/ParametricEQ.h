#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A stereo peaking filter (the Audio EQ Cookbook design, bandwidth form) run
// as direct form I in double precision. Coefficients are redesigned only at
// the first block after a setting actually changed; the filter histories are
// kept across a redesign, so a change does not click.
class ParametricEQ : public juce::AudioSource
{
public:
    enum FilterType
    {
        peaking = 0
    };

    // One biquad section with its history and the inputs of its last design.
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        double designRate = 0.0, designFrequency = 0.0, designBandwidth = 0.0, designGain = 0.0;
        int designType = peaking;

        // fs in Hz, f the centre in Hz, bw in octaves, gainDb in dB.
        void design (double fs, double f, double bw, double gainDb, int type) noexcept;
        void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }
        bool isAtRest() const noexcept { return x1 == 0.0 && x2 == 0.0 && y1 == 0.0 && y2 == 0.0; }
        void process (float* samples, int numSamples) noexcept;
    };

    ParametricEQ() = default;
    ParametricEQ (float gainDb, float frequencyHz, float bandwidthOctaves) noexcept;

    void setGain (float dB) noexcept;
    void setFrequency (float hz) noexcept;
    void setFrequencyScale (float scale) noexcept;
    void setBandwidth (float octaves) noexcept;
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    void setSource (juce::AudioSource* s) noexcept { source = s; }

    float getGain() const noexcept { return gain; }
    // The centre frequency in use: frequency x scale.
    float getCentreFrequency() const noexcept { return frequency * frequencyScale; }
    float getBandwidth() const noexcept { return bandwidth; }
    bool isEnabled() const noexcept { return enabled; }
    const Section& getLeftSection() const noexcept { return left; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    void setAndMarkDirty (float& field, float value) noexcept;
    void redesign() noexcept;

    float gain = -12.0f;
    float frequency = 5000.0f;
    float frequencyScale = 1.0f;
    bool enabled = false;
    float bandwidth = 1.0f;
    float sampleRate = 44100.0f;
    bool dirty = true;
    int filterType = peaking;
    juce::AudioSource* source = nullptr;
    Section left;
    Section right;
};
