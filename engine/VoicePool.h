#pragma once

#include "effects/ParametricEQ.h"
#include "effects/SimpleComp.h"
#include "effects/Tilter.h"
#include "engine/ClapNotifier.h"
#include "engine/Director.h"
#include "engine/DirectorMix.h"

#include <array>

class KV7Settings;

// The whole sound engine as the processor sees it: hands triggers to its
// eight Directors in rotation, sums them and runs the master chain (presence
// EQ, tilt EQ, makeup gain, compressor).
class VoicePool : public juce::AudioSource
{
public:
    static constexpr int numDirectors = 8;
    // Used when the host announces no block size.
    static constexpr int defaultBlockSize = 512;

    explicit VoicePool (KV7Settings* settings);

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    // Hands the trigger to the next Director in rotation (audio thread,
    // before the block is rendered).
    void trigger (int sound, int velocity, int sampleOffset) noexcept;

    int getRotationIndex() const noexcept { return rotationIndex; }
    const Director& getDirector (int index) const { return directors[static_cast<size_t> (index)]; }
    float getMakeupGain() const noexcept { return makeupGain.getCurrentValue(); }
    const chunkware_simple::SimpleComp& getCompressor() const noexcept { return compressor; }
    const ParametricEQ& getPresenceEQ() const noexcept { return presenceEQ; }
    const Tilter& getTiltEQ() const noexcept { return tiltEQ; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    // Overwrites the region with the engine's output.
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    void renderChunk (int numSamples) noexcept;

    int rotationIndex = 0;
    std::array<Director, numDirectors> directors;
    DirectorMix directorMix{directors};
    Tilter tiltEQ;
    KV7Settings* const settings;
    ParametricEQ presenceEQ{0.0f, 3150.0f, 5.0f};
    float lastCompression = 0.0f;
    juce::SmoothedValue<float> makeupGain{1.0f};
    chunkware_simple::SimpleComp compressor;
    ClapNotifier notifier;

    // The engine always renders into this stereo buffer of the prepared
    // block size, whatever the host's block and channel count.
    juce::AudioBuffer<float> renderBuffer;
};
