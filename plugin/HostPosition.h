#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// Follows the host's transport from block to block. Some hosts (LV2 hosts
// such as Ardour) send a position only when the transport changes: a start,
// a locate, a tempo change. Between two reports the last one is carried
// forward by the samples processed, as long as it said the transport was
// rolling; a report of a stopped transport is held as it is. A host that
// reports every block is followed exactly. Without a play head, or before the
// first report, the defaults apply (120 bpm, 4/4, stopped).
class HostPosition
{
public:
    // The position for the block about to be processed, which is
    // hostBlockLength samples long. Real-time safe.
    juce::AudioPlayHead::CurrentPositionInfo next (juce::AudioPlayHead* playHead, int hostBlockLength,
                                                   double sampleRate) noexcept;

    // A position in quarter notes for the coming block that a format layer
    // read from the host's own message where the play head reports none or
    // a wrong one (the LV2 client reads only one of the forms hosts use, and
    // reads Qtractor's as a position it is not). It replaces the play head's
    // position in the next call of next() only. Real-time safe.
    void supplyQuarterNotes (double quarterNotes) noexcept { supplied = quarterNotes; }

    // Forgets the last report, for example when playback is prepared again.
    void reset() noexcept;

private:
    void advance (int numSamples, double sampleRate) noexcept;

    juce::AudioPlayHead::CurrentPositionInfo last;
    bool haveReport = false;
    int pendingAdvance = 0;
    std::optional<double> supplied;
};
