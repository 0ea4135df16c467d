/*
 * Queues MIDI messages of up to three bytes in fixed slots. Senders serialise on a mutex and
 * reserve a slot through the AbstractFifo. The audio thread drains every ready slot into a
 * MidiBuffer, or discards them all, without taking the mutex.
 */
#include "formats/standalone/IncomingNotes.h"

namespace ostinel::standalone
{
bool IncomingNotes::push (const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    if (size < 1 || size > 3)
        return false;
    // The lock lets many threads share the fifo's single writer side; the reader never takes it.
    const std::lock_guard<std::mutex> turn (senders);
    // The write scope commits only when it is destroyed at return, after the bytes are copied.
    const auto scope = fifo.write (1);
    // Both block sizes are 0 when the queue is full.
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return false;
    auto& slot = messages[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    std::copy_n (message.getRawData(), size, slot.bytes.begin());
    slot.size = static_cast<std::uint8_t> (size);
    return true;
}

void IncomingNotes::popAllInto (juce::MidiBuffer& buffer, int samplePosition) noexcept
{
    // The read scope frees the slots when it ends, after their bytes have been copied into the
    // buffer.
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach (
        [&] (int index)
        {
            const auto& slot = messages[static_cast<size_t> (index)];
            buffer.addEvent (slot.bytes.data(), slot.size, samplePosition);
        });
}

void IncomingNotes::clear() noexcept { fifo.read (fifo.getNumReady()); }
} // namespace ostinel::standalone
