/*
 * Holds every setting in its own relaxed atomic. Some setters recompute a derived value at once
 * (playback rate, decay step and curve), while others only raise a dirty flag that update()
 * consumes once per block to rebuild the close/room gains or the crowd layout. Layout results go
 * to per-slot atomics plus a version counter that readers compare. The two take counters are plain
 * ints.
 */
#include "dsp/EngineSettings.h"

#include "samples/SampleManager.h"

#include <juce_core/juce_core.h>

#include <cmath>

EngineSettings::EngineSettings (SampleManager* manager)
    : sampleManager (manager)
{
    // Every slot sits at the centre until the first layout runs; the dirty flag starts true so the
    // first update() computes it.
    for (auto& position : slotPositions)
        position.store (0.5f, relaxed);

    // Derives the decay values from the initial five-second time and the 44100 Hz rate.
    recomputeDecay();
}

void EngineSettings::setTimeSignature (int numerator, int denominator) noexcept
{
    timeSigNumerator.store (numerator, relaxed);
    timeSigDenominator.store (denominator, relaxed);
}

void EngineSettings::setPitch (float semitones) noexcept
{
    // An unchanged value skips the pow.
    if (semitones == pitch.load (relaxed))
        return;

    pitch.store (semitones, relaxed);
    recomputePlaybackRate();
}

void EngineSettings::setWheelPosition (float w) noexcept
{
    if (w == wheelPosition.load (relaxed))
        return;

    wheelPosition.store (w, relaxed);
    recomputePlaybackRate();
}

void EngineSettings::recomputePlaybackRate() noexcept
{
    // For example, wheel 0.5 gives 3.5 semitones; with pitch 2 that is 5.5, so the rate is
    // 2^(5.5/12) ≈ 1.374. The sum is clamped to ±7 semitones.
    const float c = juce::jlimit (-7.0f, 7.0f, wheelPosition.load (relaxed) * 7.0f + pitch.load (relaxed));
    // Within a thousandth of a semitone the rate snaps to exactly 1.
    playbackRate.store (std::abs (c) <= 0.001f ? 1.0f : std::pow (2.0f, c / 12.0f), relaxed);
}

void EngineSettings::setAmbience (float v) noexcept
{
    ambience.store (v, relaxed);
    gainsDirty.store (true, relaxed);
}

void EngineSettings::setClapperCount (int n) noexcept
{
    clapperCount.store (n, relaxed);
    layoutDirty.store (true, relaxed);
}

void EngineSettings::setSpread (float v) noexcept
{
    spread.store (v, relaxed);
    layoutDirty.store (true, relaxed);
}

void EngineSettings::setPan (float v) noexcept
{
    pan.store (v, relaxed);
    layoutDirty.store (true, relaxed);
}

void EngineSettings::setSampleRate (float rate) noexcept
{
    sampleRate.store (rate, relaxed);
    recomputeDecay();
}

void EngineSettings::setDecayTime (float seconds) noexcept
{
    decayTime.store (seconds, relaxed);
    recomputeDecay();
}

void EngineSettings::recomputeDecay() noexcept
{
    const float d = decayTime.load (relaxed);
    const float rate = sampleRate.load (relaxed);

    // At the longest setting the echo does not decay at all.
    decayStep.store (d + 0.005f >= 5.0f || d * rate <= 0.0f ? 0.0f : 1.0f / (d * rate), relaxed);
    // 0.5 s gives a curve of 0.35; 1 s and longer give 0.5.
    decayCurve.store (d < 1.0f ? 0.3f * d + 0.2f : 0.5f, relaxed);
}

void EngineSettings::update()
{
    // The mode only moves from 0 to 1, never back.
    if (displayMode.load (relaxed) == 0 && sampleManager != nullptr &&
        sampleManager->getState() == SampleManager::loaded)
        displayMode.store (1, relaxed);

    // The exchange reads and clears in one step, so a setter landing after it stays flagged for
    // the next block.
    if (gainsDirty.exchange (false, relaxed))
    {
        const float a = ambience.load (relaxed);
        // At ambience 0.5 both angles are π/4: close 0.707, room 0.707 × 1.413 ≈ 1.0.
        closeGain.store (std::cos (a * 1.5707964f), relaxed);
        roomGain.store (std::sin (a * 1.5707964f) * 1.413f, relaxed);
    }

    if (layoutDirty.exchange (false, relaxed))
        updateLayout();
}

void EngineSettings::updateLayout()
{
    const int n = juce::jlimit (1, numSlots, clapperCount.load (relaxed));
    const float s = spread.load (relaxed);
    const float p = pan.load (relaxed);

    std::array<float, numSlots> positions{};

    if (n == 1)
    {
        positions[0] = 0.5f;
    }
    else
    {
        // Spread 0.75 or more spans 0…1, and 0.25 or less stacks everyone at the centre. For
        // example, spread 0.5 with four clappers gives w 0.5 and positions 0.25, 0.417, 0.583,
        // 0.75.
        const float w = juce::jlimit (0.0f, 1.0f, (s - 0.25f) * 2.0f);
        for (int i = 0; i < n; ++i)
            positions[static_cast<size_t> (i)] =
                static_cast<float> (i) / static_cast<float> (n - 1) * w + (1.0f - w) * 0.5f;
    }

    // g runs from 0 at 75 % to 1 at 100 %, where everyone off the 0.49–0.51 centre band lands on 0
    // or 1.
    if (s > 0.75f)
    {
        // Beyond 75 % the crowd is pushed out toward the speakers.
        const float g = (s - 0.75f) * 4.0f;
        for (int i = 0; i < n; ++i)
        {
            auto& pos = positions[static_cast<size_t> (i)];
            if (pos > 0.51f)
                pos += (1.0f - pos) * g;
            else if (pos < 0.49f)
                pos -= pos * g;
        }
    }

    if (p != 0.0f)
        for (int i = 0; i < n; ++i)
        {
            auto& pos = positions[static_cast<size_t> (i)];
            // The positions are squeezed toward the panned side but stay within 0…1. For example,
            // pan 0.5 moves 0.2 to 0.6, and pan -0.5 moves it to 0.1.
            pos = (1.0f - std::abs (p)) * pos + juce::jmax (p, 0.0f);
        }

    // Slots at or beyond n keep their earlier values.
    for (int i = 0; i < n; ++i)
        slotPositions[static_cast<size_t> (i)].store (positions[static_cast<size_t> (i)], relaxed);

    layoutVersion.fetch_add (1, relaxed);
}

int EngineSettings::nextTake() noexcept
{
    // Cycles 1, 2, …, 13 and back to 1; the echo counter does the same over 1…5.
    takeCounter = (takeCounter % takeCount) + 1;
    return takeCounter;
}

int EngineSettings::nextEchoTake() noexcept
{
    echoTakeCounter = (echoTakeCounter % echoTakeCount) + 1;
    return echoTakeCounter;
}
