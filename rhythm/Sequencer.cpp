#include "rhythm/Sequencer.h"

Sequencer::Sequencer()
{
    for (auto& pattern : patterns)
        for (int s = 0; s < numSteps; ++s)
            pattern[static_cast<size_t> (s)].store (defaultStepLevel (s), relaxed);
}

void Sequencer::process (int, const juce::AudioPlayHead::CurrentPositionInfo& position)
{
    // Step playback comes with the auto-rhythm; for now only the transport is tracked.
    wasPlaying.store (position.isPlaying, relaxed);
}

void Sequencer::setEnabled (bool shouldBeEnabled)
{
    enabled.store (shouldBeEnabled, relaxed);
    listeners.call ([this] (Listener& l) { l.sequencerChanged (*this); });
}

void Sequencer::setStep (int pattern, int step, int level) noexcept
{
    if (pattern < 0 || pattern >= numPatterns || step < 0 || step >= numSteps)
        return;

    patterns[static_cast<size_t> (pattern)][static_cast<size_t> (step)].store (level, relaxed);
}

int Sequencer::getStep (int pattern, int step) const noexcept
{
    if (pattern < 0 || pattern >= numPatterns || step < 0 || step >= numSteps)
        return 0;

    return patterns[static_cast<size_t> (pattern)][static_cast<size_t> (step)].load (relaxed);
}
