#pragma once

// Short MIDI messages on their way to the audio thread from the computer
// keyboard (message thread) and the MIDI inputs (their own threads). The
// senders take turns among themselves; the audio thread reads without
// waiting for any of them.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace ostinel::standalone
{
class IncomingNotes
{
public:
    static constexpr int capacity = 512;

    // Any thread but the audio thread. Messages of more than three bytes
    // (system exclusive) are not for an instrument that plays notes; a full
    // queue drops the message. False when dropped.
    bool push (const juce::MidiMessage& message);

    // Audio thread: moves every waiting message into the buffer at the given
    // sample. Allocates nothing while the buffer has room.
    void popAllInto (juce::MidiBuffer& buffer, int samplePosition) noexcept;

    // Audio thread, when playback starts: drops what waited meanwhile.
    void clear() noexcept;

private:
    struct ShortMessage
    {
        std::array<std::uint8_t, 3> bytes{};
        std::uint8_t size = 0;
    };

    std::mutex senders;
    juce::AbstractFifo fifo{capacity};
    std::array<ShortMessage, capacity> messages{};
};
} // namespace ostinel::standalone
