#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <limits>

// The automatic rhythm: a sixteen-step pattern player locked to the host's
// musical position. The processor feeds it the play head once per block and
// receives a trigger for each non-silent step it reaches.
class Sequencer
{
public:
    static constexpr int numPatterns = 2;
    static constexpr int numSteps = 16;
    static constexpr bool initialEnabled = true;
    static constexpr float initialSlide = 0.0f;

    // Plays the steps (the processor's voices). Called on the audio thread,
    // inside process().
    class Player
    {
    public:
        virtual ~Player() = default;
        // A step with a level above 0 was reached at sampleOffset in this block.
        virtual void stepTriggered (int velocity, int sampleOffset) noexcept = 0;
    };

    Sequencer();

    // The initial level of every step, also the default of the step parameters.
    static constexpr int defaultStepLevel (int step) noexcept { return step == 4 || step == 12 ? 2 : 0; }
    static constexpr int velocityForLevel (int level) noexcept
    {
        constexpr int velocities[]{0, 30, 80, 127};
        return level >= 0 && level <= 3 ? velocities[level] : 0;
    }

    // Advances through one audio block (audio thread): hands the player a
    // trigger for each non-silent step reached, every step boundary inside
    // the block at its own sample offset, and keeps the current step and the
    // transport state for others to read. Allocates nothing and never blocks.
    void process (int numSamples, const juce::AudioPlayHead::CurrentPositionInfo& position);

    void setEnabled (bool shouldBeEnabled) noexcept;
    bool isEnabled() const noexcept { return enabled.load (relaxed); }
    void setPattern (int pattern) noexcept { currentPattern.store (pattern, relaxed); }
    int getPattern() const noexcept { return currentPattern.load (relaxed); }
    void setStep (int pattern, int step, int level) noexcept;
    int getStep (int pattern, int step) const noexcept;
    void setSlide (float fraction) noexcept { slide.store (fraction, relaxed); }
    float getSlide() const noexcept { return slide.load (relaxed); }
    void setSampleRate (double rate) noexcept { sampleRate.store (rate, relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (relaxed); }
    int getCurrentStep() const noexcept { return currentStep.load (relaxed); }
    bool isPlaying() const noexcept { return wasPlaying.load (relaxed); }

    // Before playback starts, or from the audio thread itself.
    void setPlayer (Player* newPlayer) noexcept { player.store (newPlayer, relaxed); }

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    std::atomic<Player*> player{nullptr};
    std::atomic<bool> enabled{initialEnabled};
    std::atomic<bool> wasPlaying{false};
    std::atomic<float> slide{initialSlide};
    std::atomic<double> sampleRate{44100.0};
    static constexpr int stepsPerQuarter = 4;
    // A loop shorter than a block is followed around this often at most.
    static constexpr int maxLoopJumpsPerBlock = 16;
    // Audio thread only: the step number reached at the end of the last block
    // (none yet: the lowest int) and that block's adjusted start.
    int lastStep = std::numeric_limits<int>::min();
    double lastPosition = -100.0;
    std::atomic<int> currentStep{0};
    std::atomic<int> currentPattern{0};
    std::array<std::array<std::atomic<int>, numSteps>, numPatterns> patterns;
};
