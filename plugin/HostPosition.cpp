/*
 * Produces one play-head position per block from the host's reports. next() takes a fresh report
 * when there is one, overlaying a quarter-note position supplied for this block. Otherwise, if the
 * held report was rolling, advance() moves it on by the previous block's length, keeping samples,
 * seconds and quarter notes in step.
 */
#include "plugin/HostPosition.h"

#include "plugin/PlayHeadPosition.h"

#include <algorithm>
#include <cmath>

juce::AudioPlayHead::CurrentPositionInfo HostPosition::next (juce::AudioPlayHead* playHead, int hostBlockLength,
                                                             double sampleRate) noexcept
{
    if (playHead == nullptr)
    {
        reset();
        // A supplied position is dropped here too, so it never outlives the block it was meant
        // for.
        supplied.reset();
        return readPlayHead (nullptr);
    }

    if (const auto info = playHead->getPosition())
    {
        last = toCurrentPositionInfo (*info);
        if (supplied)
            last.ppqPosition = *supplied;
        haveReport = true;
    }
    else if (haveReport && last.isPlaying)
    {
        // pendingAdvance holds the previous call's block length, so the held position moves past
        // the block just played.
        advance (pendingAdvance, sampleRate);
    }

    supplied.reset();
    // A negative block length counts as zero.
    pendingAdvance = std::max (0, hostBlockLength);
    return haveReport ? last : readPlayHead (nullptr);
}

void HostPosition::reset() noexcept
{
    haveReport = false;
    pendingAdvance = 0;
}

void HostPosition::advance (int numSamples, double sampleRate) noexcept
{
    if (numSamples <= 0 || !(sampleRate > 0.0))
        return;

    // Example: 512 samples at 48000 Hz is about 0.01067 s; at 120 bpm that adds about 0.0213
    // quarter notes.
    const double seconds = numSamples / sampleRate;
    last.timeInSamples += numSamples;
    last.timeInSeconds += seconds;

    // The play head's tempo counts quarter notes, as its positions do.
    if (last.bpm > 0.0 && std::isfinite (last.bpm))
        last.ppqPosition += seconds * last.bpm / 60.0;
}
