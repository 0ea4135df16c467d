#pragma once

#include "engine/Director.h"

#include <array>

class KV7Settings;

// The whole sound engine as the processor sees it: accepts triggers and
// renders the stereo mix of its eight Directors.
class VoicePool : public juce::AudioSource
{
public:
    static constexpr int numDirectors = 8;

    explicit VoicePool (KV7Settings* settings);

    // Hands the trigger to the next Director in rotation (audio thread).
    void trigger (int sound, int velocity, int sampleOffset) noexcept;

    int getRotationIndex() const noexcept { return rotationIndex; }
    const Director& getDirector (int index) const { return directors[static_cast<size_t> (index)]; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    int rotationIndex = 0;
    std::array<Director, numDirectors> directors;
    KV7Settings* const settings;
};
