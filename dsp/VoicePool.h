#pragma once

#include "dsp/ClapNotifier.h"
#include "dsp/ClapRandom.h"
#include "dsp/Director.h"
#include "dsp/DirectorMix.h"
#include "dsp/ParametricEQ.h"
#include "dsp/SimpleComp.h"
#include "dsp/Tilter.h"

#include <array>
#include <cstdint>

class EngineSettings;

// The whole sound engine as the processor sees it: hands triggers to its
// eight Directors in rotation, sums them and runs the master chain (presence
// EQ, tilt EQ, makeup gain, compressor). It owns the instance's random
// generator, which its Directors share for the humanisation.
class VoicePool : public juce::AudioSource
{
public:
    static constexpr int numDirectors = 8;
    // Used when the host announces no block size.
    static constexpr int defaultBlockSize = 512;

    explicit VoicePool (EngineSettings* settings);

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    // Hands the trigger to the next Director in rotation (audio thread,
    // before the block is rendered).
    void trigger (int sound, int velocity, int sampleOffset) noexcept;

    // Restarts the humanisation's draws from a seed (audio thread, or before
    // the pool plays): the same seed, settings and triggers give the same
    // output. A new pool has a seed of its own (ClapRandom::freshSeed).
    void setRandomSeed (std::uint32_t seed) noexcept;

    int getRotationIndex() const noexcept { return rotationIndex; }
    const Director& getDirector (int index) const { return directors[static_cast<size_t> (index)]; }
    float getMakeupGain() const noexcept { return makeupGain.getCurrentValue(); }
    const chunkware_simple::SimpleComp& getCompressor() const noexcept { return compressor; }
    const ParametricEQ& getPresenceEQ() const noexcept { return presenceEQ; }
    const Tilter& getTiltEQ() const noexcept { return tiltEQ; }
    // The claps and triggers as they become audible, for the editor.
    ClapNotifier& getNotifier() noexcept { return notifier; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    // Overwrites the region with the engine's output.
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    void renderChunk (int numSamples) noexcept;

    int rotationIndex = 0;
    ClapRandom random{ClapRandom::freshSeed()};
    std::array<Director, numDirectors> directors;
    DirectorMix directorMix{directors};
    Tilter tiltEQ;
    EngineSettings* const settings;
    ParametricEQ presenceEQ{0.0f, 3150.0f, 5.0f};
    float lastCompression = 0.0f;
    juce::SmoothedValue<float> makeupGain{1.0f};
    chunkware_simple::SimpleComp compressor;
    ClapNotifier notifier;

    // The engine always renders into this stereo buffer of the prepared
    // block size, whatever the host's block and channel count.
    juce::AudioBuffer<float> renderBuffer;
};
