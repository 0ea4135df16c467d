#pragma once

// The Standalone's own transport: play and stop, a tempo and a time
// signature, or the JACK server's transport when another program leads it.
// The processor reads it as a host's play head, once per block, so the
// rhythm runs from it exactly as it runs from a host.

#include "formats/standalone/JackAudioDevice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace ostinel::standalone
{
class StandaloneTransport : public juce::AudioPlayHead
{
public:
    static constexpr double minTempo = 20.0;
    static constexpr double maxTempo = 300.0;
    static constexpr double defaultTempo = 120.0;

    // Message thread (any thread: atomics only).
    void setPlaying (bool shouldPlay) noexcept;
    bool isPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }
    // A signature the sequencer can count: 1–32 beats of a power-of-two note.
    void setTimeSignature (int numerator, int denominator) noexcept;
    int getNumerator() const noexcept { return numerator.load (std::memory_order_relaxed); }
    int getDenominator() const noexcept { return denominator.load (std::memory_order_relaxed); }
    // While on, a rolling JACK transport that another program leads decides
    // play, stop, tempo and place; otherwise this transport does.
    void setFollowingJack (bool follow) noexcept { followJack.store (follow, std::memory_order_relaxed); }
    bool isFollowingJack() const noexcept { return followJack.load (std::memory_order_relaxed); }
    // True while the last block took its place from JACK.
    bool isLedByJack() const noexcept { return ledByJack.load (std::memory_order_relaxed); }
    // Where the last block began, for the display: bar and beat from 1, and
    // the tempo and signature it ran at.
    struct Shown
    {
        int bar = 1;
        int beat = 1;
        double bpm = defaultTempo;
        int numerator = 4;
        int denominator = 4;
        bool playing = false;
    };
    Shown shown() const noexcept;

    // Audio thread: the block about to be processed, and the JACK server's
    // transport for it when the device is JACK (nullptr otherwise).
    void beginBlock (int numSamples, double sampleRate, const JackTransportState* jack) noexcept;

    // Called by the processor during the block.
    juce::Optional<PositionInfo> getPosition() const override { return block; }

private:
    std::atomic<bool> playing{false};
    std::atomic<bool> rewind{false};
    std::atomic<double> tempo{defaultTempo};
    std::atomic<int> numerator{4};
    std::atomic<int> denominator{4};
    std::atomic<bool> followJack{true};
    std::atomic<bool> ledByJack{false};
    std::atomic<double> shownQuarterNotes{0.0};
    std::atomic<double> shownBarStart{0.0};
    std::atomic<double> shownTempo{defaultTempo};
    std::atomic<int> shownNumerator{4};
    std::atomic<int> shownDenominator{4};
    std::atomic<bool> shownPlaying{false};

    // Audio thread only.
    PositionInfo block;
    double quarterNotes = 0.0;
    std::int64_t samples = 0;
};
} // namespace ostinel::standalone
