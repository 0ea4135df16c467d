/*
 * Holds the engine settings as relaxed atomics and turns them into derived values. Setters store a
 * raw input and then either recompute at once (playback rate, decay) or raise a dirty flag that
 * update() later consumes. update() moves the display mode to ready once the sample manager
 * reports loaded, rebuilds the close and room gains from ambience, and rebuilds the clapper
 * positions when the count, spread or pan changed, then notifies listeners. A clap reported for a
 * slot goes through that slot's listener, which is this object, and out to the clapper-state
 * listeners.
 */
#include "core/KV7Settings.h"

#include "samples/SampleManager.h"

#include <juce_core/juce_core.h>

#include <cmath>

KV7Settings::KV7Settings (SampleManager* manager)
    : sampleManager (manager)
{
    // Each slot learns its index and points back at this object, so reportClap reaches
    // clapperClapped with the slot's own index.
    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = slots[static_cast<size_t> (i)];
        slot.slotIndex = i;
        slot.listener = this;
    }

    // The decay values must be valid before any setter runs, so they are derived from the initial
    // decay time and sample rate here.
    recomputeDecay();
}

void KV7Settings::setTimeSignature (int numerator, int denominator) noexcept
{
    timeSigNumerator.store (numerator, relaxed);
    timeSigDenominator.store (denominator, relaxed);
}

void KV7Settings::setPitch (float semitones) noexcept
{
    // An unchanged value returns early and skips the pow in recomputePlaybackRate.
    if (semitones == pitch.load (relaxed))
        return;

    pitch.store (semitones, relaxed);
    recomputePlaybackRate();
}

void KV7Settings::setWheelPosition (float w) noexcept
{
    if (w == wheelPosition.load (relaxed))
        return;

    wheelPosition.store (w, relaxed);
    recomputePlaybackRate();
}

void KV7Settings::recomputePlaybackRate() noexcept
{
    // The wheel spans ±7 semitones and adds to pitch, and the sum is clamped to ±7. For example,
    // wheel 0.5 and pitch 2 give 5.5 semitones, so the rate is 2^(5.5/12) ≈ 1.374.
    const float c = juce::jlimit (-7.0f, 7.0f, wheelPosition.load (relaxed) * 7.0f + pitch.load (relaxed));
    // A shift within 0.001 semitone snaps the rate to exactly 1.
    playbackRate.store (std::abs (c) <= 0.001f ? 1.0f : std::pow (2.0f, c / 12.0f), relaxed);
}

void KV7Settings::setAmbience (float v) noexcept
{
    ambience.store (v, relaxed);
    gainsDirty.store (true, relaxed);
}

void KV7Settings::setClapperCount (int n) noexcept
{
    clapperCount.store (n, relaxed);
    layoutDirty.store (true, relaxed);
}

void KV7Settings::setSpread (float v) noexcept
{
    spread.store (v, relaxed);
    layoutDirty.store (true, relaxed);
}

void KV7Settings::setPan (float v) noexcept
{
    pan.store (v, relaxed);
    layoutDirty.store (true, relaxed);
}

void KV7Settings::setSampleRate (float rate) noexcept
{
    sampleRate.store (rate, relaxed);
    recomputeDecay();
}

void KV7Settings::setDecayTime (float seconds) noexcept
{
    decayTime.store (seconds, relaxed);
    recomputeDecay();
}

void KV7Settings::recomputeDecay() noexcept
{
    // The step is a per-sample increment over d seconds. For example, d = 2 at 48000 Hz gives
    // 1/96000. It is zero from 4.995 s up, or when d·rate is not positive.
    const float d = decayTime.load (relaxed);
    const float rate = sampleRate.load (relaxed);

    // At the longest setting the echo does not decay at all.
    decayStep.store (d + 0.005f >= 5.0f || d * rate <= 0.0f ? 0.0f : 1.0f / (d * rate), relaxed);
    // Below 1 s the curve rises linearly from 0.2 to 0.5 (d = 0.5 gives 0.35). From 1 s up it
    // stays at 0.5.
    decayCurve.store (d < 1.0f ? 0.3f * d + 0.2f : 0.5f, relaxed);
}

void KV7Settings::update()
{
    // The mode only moves from 0 to 1 here, and it does so once.
    if (displayMode.load (relaxed) == 0 && sampleManager != nullptr &&
        sampleManager->getState() == SampleManager::loaded)
    {
        displayMode.store (1, relaxed);
        displayModeListeners.call ([] (DisplayModeListener& l) { l.displayModeChanged (1); });
    }

    // exchange clears the flag in the same step it is read. A setter that runs afterwards raises
    // the flag again for the next update.
    if (gainsDirty.exchange (false, relaxed))
    {
        const float a = ambience.load (relaxed);
        // This is an equal-power pan over a·π/2. Ambience 0 gives close 1 and room 0; ambience 1
        // gives close ≈ 0 and room 1.413.
        closeGain.store (std::cos (a * 1.5707964f), relaxed);
        roomGain.store (std::sin (a * 1.5707964f) * 1.413f, relaxed);
    }

    if (layoutDirty.exchange (false, relaxed))
        updateLayout();
}

void KV7Settings::updateLayout()
{
    // The count is clamped to 1..numSlots, so a single clapper always sits at the centre.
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
        // w is the width of the even spacing. Spread at or below 0.25 stacks every clapper at 0.5,
        // and spread from 0.75 up uses the full width. For example, n = 3 and s = 0.5 give w =
        // 0.5, so the positions are 0.25, 0.5 and 0.75.
        const float w = juce::jlimit (0.0f, 1.0f, (s - 0.25f) * 2.0f);
        for (int i = 0; i < n; ++i)
            positions[static_cast<size_t> (i)] =
                static_cast<float> (i) / static_cast<float> (n - 1) * w + (1.0f - w) * 0.5f;
    }

    if (s > 0.75f)
    {
        // Beyond 75 % the crowd is pushed out toward the speakers.
        const float g = (s - 0.75f) * 4.0f;
        // g runs from 0 to 1 as s goes from 0.75 to 1. Positions right of 0.51 move toward 1 and
        // those left of 0.49 move toward 0, while a centre clapper stays put. At s = 1 every
        // off-centre clapper lands on an edge.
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
            // Pan shrinks the range by |p| and shifts it right only for positive p. With p = 0.5,
            // position 0 becomes 0.5; with p = −0.5, position 1 becomes 0.5.
            pos = (1.0f - std::abs (p)) * pos + juce::jmax (p, 0.0f);
        }

    // Only the first n slots are written, and the remaining slots keep their old positions.
    for (int i = 0; i < n; ++i)
        slots[static_cast<size_t> (i)].position.store (positions[static_cast<size_t> (i)], relaxed);

    clapperStateListeners.call ([] (ClapperStateListener& l) { l.layoutChanged(); });
}

int KV7Settings::nextTake() noexcept
{
    // The counter cycles 1..takeCount, wrapping from takeCount back to 1.
    takeCounter = (takeCounter % takeCount) + 1;
    return takeCounter;
}

int KV7Settings::nextEchoTake() noexcept
{
    echoTakeCounter = (echoTakeCounter % echoTakeCount) + 1;
    return echoTakeCounter;
}

void KV7Settings::reportClap (int slot, int velocity)
{
    // Out-of-range slot numbers are ignored without notifying anyone.
    if (slot < 0 || slot >= numSlots)
        return;

    const auto& s = slots[static_cast<size_t> (slot)];
    if (s.listener != nullptr)
        s.listener->clapperClapped (s.slotIndex, velocity);
}

void KV7Settings::notifyNoteOn (int index)
{
    noteOnListeners.call ([index] (NoteOnListener& l) { l.noteTriggered (index); });
}

// This relays a slot's clap to every registered clapper-state listener.
void KV7Settings::clapperClapped (int slotIndex, int velocity)
{
    clapperStateListeners.call ([=] (ClapperStateListener& l) { l.clapperClapped (slotIndex, velocity); });
}
