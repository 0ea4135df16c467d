#pragma once

#include "dsp/ClapRandom.h"
#include "dsp/Clapper.h"
#include "dsp/EchoChamber.h"

#include <array>

class ClapNotifier;
class EngineSettings;

// Turns one trigger into a small crowd clapping together: up to eight
// clappers, each with its own humanised delay, velocity, layer and take, and
// for Basic, Bright and Soft as many echo chambers paired with them. It also
// has the editor told when each clap is heard and when the trigger sounded.
class Director : public juce::AudioSource
{
public:
    static constexpr int numVoices = 8;

    // The last trigger received (a cheap hook for tests).
    struct Trigger
    {
        int sound = -1;
        int velocity = 0;
        int sampleOffset = 0;
    };

    Director() = default;

    Director (const Director&) = delete;
    Director& operator= (const Director&) = delete;

    // Stores the settings in every voice and wires the mixers; called once.
    void setSettings (EngineSettings* s);
    // Where the delayed notifications go; none are sent without it.
    void setNotifier (ClapNotifier* n) noexcept { notifier = n; }
    // The generator the humanisation draws from (the VoicePool's, which its
    // Directors share); a Director alone draws from one of its own, seeded
    // as a new instance's is. Set once, before triggering.
    void setRandom (ClapRandom& r) noexcept { random = &r; }
    // Forgets the spare deviate of the last pair drawn, so that after the
    // generator is reseeded the draws depend on the seed alone.
    void forgetSpareDraw() noexcept { hasSpare = false; }

    // Audio thread, before the block is rendered. sound 0-3, velocity 0-127,
    // sampleOffset the frame in the coming block at which the trigger falls.
    void trigger (int sound, int velocity, int sampleOffset) noexcept;

    bool isActive() const noexcept { return active; }
    float getCrowdGain() const noexcept { return crowdGain; }
    const Clapper& getClapper (int i) const noexcept { return clappers[static_cast<size_t> (i)]; }
    const EchoChamber& getEchoChamber (int i) const noexcept { return echoChambers[static_cast<size_t> (i)]; }
    int getTriggerCount() const noexcept { return triggerCount; }
    Trigger getLastTrigger() const noexcept { return lastTrigger; }

    // Layer 1-5 for a velocity 1-127 in a sound group's row of thresholds
    // (group 4 is the echo chamber).
    static int layerFor (int group, int velocity) noexcept;
    // 1/sqrt (n) to four decimals, for n clappers.
    static float crowdGainFor (int clappers) noexcept;

    // A normal deviate times scale, by the Box-Muller transform of two
    // uniform draws; every second call returns the spare of the pair.
    float gaussian (float scale) noexcept;

    // Renders n frames of the crowd (clappers plus echo chambers, times the
    // crowd gain) and writes them into left and right, or adds them when
    // `add` is set; then notes whether anything still sounds.
    void render (float* left, float* right, int n, bool add) noexcept;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    void updateActive() noexcept;
    // A standard normal deviate limited to +-2 by redrawing.
    float boundedGaussian() noexcept;

    EngineSettings* settings = nullptr;
    std::array<Clapper, numVoices> clappers;
    std::array<EchoChamber, numVoices> echoChambers;
    // Where the pieces of the crowd are rendered and summed.
    struct Workspace
    {
        StereoScratch clappers;
        StereoScratch echoes;
        StereoScratch echo;
        Clapper::Scratch clapper;
    };

    // render() for n <= StereoScratch::frames.
    void renderPiece (float* left, float* right, int n, bool add) noexcept;

    Workspace workspace;
    float crowdGain = 1.0f;
    bool active = false;
    float sampleRate = 44100.0f;
    ClapRandom ownRandom{ClapRandom::freshSeed()};
    ClapRandom* random = &ownRandom;
    bool hasSpare = false;
    float spare = 0.0f;

    ClapNotifier* notifier = nullptr;
    int triggerCount = 0;
    Trigger lastTrigger;
};
