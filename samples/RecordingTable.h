#pragma once

#include "samples/RecordingCatalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

// The decoded recordings by key: one slot per recording of the library, so a
// lookup is an index computation and one atomic load, never a lock. The
// loading thread fills each slot once, after the buffer is complete (release
// store); a reader that sees the pointer (acquire load) sees the whole
// recording. A published buffer is never replaced or freed while the table
// exists, so the plain pointers the players keep stay valid.
class RecordingTable
{
public:
    RecordingTable() = default;
    RecordingTable (const RecordingTable&) = delete;
    RecordingTable& operator= (const RecordingTable&) = delete;

    // Any thread, wait-free: the recording stored under key, or nullptr.
    const juce::AudioBuffer<float>* find (int key) const noexcept
    {
        const int slot = RecordingCatalogue::slotOf (key);
        return slot < 0 ? nullptr : published[static_cast<size_t> (slot)].load (std::memory_order_acquire);
    }

    // Loading thread only. Takes the buffer and makes it visible; false (the
    // buffer is dropped) when key names no recording or its slot is already
    // filled, since a buffer the audio thread may be playing must stay.
    bool publish (int key, std::unique_ptr<juce::AudioBuffer<float>> buffer) noexcept
    {
        const int slot = RecordingCatalogue::slotOf (key);
        if (slot < 0 || buffer == nullptr)
            return false;

        auto& owner = owned[static_cast<size_t> (slot)];
        if (owner != nullptr)
            return false;

        owner = std::move (buffer);
        published[static_cast<size_t> (slot)].store (owner.get(), std::memory_order_release);
        return true;
    }

private:
    static constexpr size_t numSlots = RecordingCatalogue::numRecordings;

    std::array<std::unique_ptr<juce::AudioBuffer<float>>, numSlots> owned;
    std::array<std::atomic<const juce::AudioBuffer<float>*>, numSlots> published{};
};
