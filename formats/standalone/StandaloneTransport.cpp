#include "formats/standalone/StandaloneTransport.h"

#include <cmath>

namespace ostinel::standalone
{
namespace
{
double barLengthInQuarterNotes (int numerator, int denominator) noexcept { return numerator * 4.0 / denominator; }
} // namespace

void StandaloneTransport::setPlaying (bool shouldPlay) noexcept
{
    // Each start begins at the first bar; a stop goes back there.
    if (shouldPlay != playing.exchange (shouldPlay, std::memory_order_relaxed))
        rewind.store (true, std::memory_order_release);
}

void StandaloneTransport::setTempo (double bpm) noexcept
{
    if (std::isfinite (bpm))
        tempo.store (juce::jlimit (minTempo, maxTempo, bpm), std::memory_order_relaxed);
}

void StandaloneTransport::setTimeSignature (int newNumerator, int newDenominator) noexcept
{
    const bool powerOfTwo = newDenominator > 0 && newDenominator <= 32 && (newDenominator & (newDenominator - 1)) == 0;
    if (newNumerator < 1 || newNumerator > 32 || !powerOfTwo)
        return;
    numerator.store (newNumerator, std::memory_order_relaxed);
    denominator.store (newDenominator, std::memory_order_relaxed);
}

StandaloneTransport::Shown StandaloneTransport::shown() const noexcept
{
    Shown s;
    s.bpm = shownTempo.load (std::memory_order_relaxed);
    s.numerator = shownNumerator.load (std::memory_order_relaxed);
    s.denominator = shownDenominator.load (std::memory_order_relaxed);
    s.playing = shownPlaying.load (std::memory_order_relaxed);
    const double position = shownQuarterNotes.load (std::memory_order_relaxed);
    const double barStart = shownBarStart.load (std::memory_order_relaxed);
    const double beatLength = 4.0 / s.denominator;
    const double bars = barStart / barLengthInQuarterNotes (s.numerator, s.denominator);
    s.bar = 1 + static_cast<int> (std::floor (bars + 1.0e-9));
    s.beat = 1 + juce::jlimit (0, s.numerator - 1,
                               static_cast<int> (std::floor ((position - barStart) / beatLength + 1.0e-9)));
    return s;
}

void StandaloneTransport::beginBlock (int numSamples, double sampleRate, const JackTransportState* jack) noexcept
{
    const int num = numerator.load (std::memory_order_relaxed);
    const int den = denominator.load (std::memory_order_relaxed);
    const double bpm = tempo.load (std::memory_order_relaxed);

    if (rewind.exchange (false, std::memory_order_acquire))
    {
        quarterNotes = 0.0;
        samples = 0;
    }

    PositionInfo info;
    const bool fromJack = jack != nullptr && followJack.load (std::memory_order_relaxed) && jack->rolling &&
                          jack->hasMusicalTime && jack->bpm > 0.0 && jack->numerator > 0 && jack->denominator > 0;
    if (fromJack)
    {
        info.setIsPlaying (true);
        info.setBpm (jack->bpm);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature{jack->numerator, jack->denominator});
        info.setPpqPosition (jack->ppqPosition);
        info.setPpqPositionOfLastBarStart (jack->ppqBarStart);
        info.setTimeInSamples (jack->frame);
        info.setTimeInSeconds (sampleRate > 0.0 ? static_cast<double> (jack->frame) / sampleRate : 0.0);
    }
    else
    {
        const bool rolling = playing.load (std::memory_order_relaxed);
        const double barLength = barLengthInQuarterNotes (num, den);
        info.setIsPlaying (rolling);
        info.setBpm (bpm);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature{num, den});
        info.setPpqPosition (quarterNotes);
        info.setPpqPositionOfLastBarStart (std::floor (quarterNotes / barLength + 1.0e-9) * barLength);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (sampleRate > 0.0 ? static_cast<double> (samples) / sampleRate : 0.0);
        if (rolling && sampleRate > 0.0)
        {
            // The next block starts where this one ends.
            quarterNotes += numSamples * bpm / (60.0 * sampleRate);
            samples += numSamples;
        }
    }
    block = info;
    ledByJack.store (fromJack, std::memory_order_relaxed);

    const auto signature = info.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature{});
    shownQuarterNotes.store (info.getPpqPosition().orFallback (0.0), std::memory_order_relaxed);
    shownBarStart.store (info.getPpqPositionOfLastBarStart().orFallback (0.0), std::memory_order_relaxed);
    shownTempo.store (info.getBpm().orFallback (bpm), std::memory_order_relaxed);
    shownNumerator.store (signature.numerator, std::memory_order_relaxed);
    shownDenominator.store (signature.denominator, std::memory_order_relaxed);
    shownPlaying.store (info.getIsPlaying(), std::memory_order_relaxed);
}
} // namespace ostinel::standalone
