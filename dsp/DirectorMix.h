#pragma once

#include "dsp/Director.h"

#include <array>

// The sum of a pool's Directors, as the source of its master chain: the
// sounding Directors in order, the first written and the others added, the
// silent ones skipped. Renders into stereo regions (the pool's own buffer).
class DirectorMix : public juce::AudioSource
{
public:
    template <size_t count>
    explicit DirectorMix (std::array<Director, count>& d) noexcept
        : directors (d.data())
        , numDirectors (static_cast<int> (count))
    {
    }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    Director* const directors;
    const int numDirectors;
};
