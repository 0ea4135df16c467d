/*
 * Moves notifications from the audio thread's lock-free FIFO into a list on the reader's side,
 * then hands the due ones to a sink. Posting stamps each entry with its due time on the
 * high-resolution millisecond clock. deliverDue and discardPending first drain the FIFO, so
 * nothing posted before the call is missed.
 */
#include "dsp/ClapNotifier.h"

// Reserving up front lets takeQueued add entries without reallocating until more than capacity are
// waiting.
ClapNotifier::ClapNotifier() { waiting.reserve (capacity); }

void ClapNotifier::postClap (int slot, int velocity, int delayMs) noexcept
{
    post ({true, slot, velocity, juce::Time::getMillisecondCounterHiRes() + delayMs});
}

void ClapNotifier::postNoteOn (int sound, int delayMs) noexcept
{
    post ({false, sound, 0, juce::Time::getMillisecondCounterHiRes() + delayMs});
}

void ClapNotifier::post (const Notification& n) noexcept
{
    const auto scope = fifo.write (1);

    // A one-entry write lands in exactly one block; with neither block given, the FIFO is full.
    if (scope.blockSize1 > 0)
        queue[static_cast<size_t> (scope.startIndex1)] = n;
    else if (scope.blockSize2 > 0)
        queue[static_cast<size_t> (scope.startIndex2)] = n;
    else
        dropped.fetch_add (1, std::memory_order_relaxed);
}

void ClapNotifier::takeQueued()
{
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([this] (int index) { waiting.push_back (queue[static_cast<size_t> (index)]); });
}

void ClapNotifier::deliverDue (double nowMs, Sink& sink)
{
    takeQueued();

    // Delivered in arrival order; delays differ per clapper, so the list is
    // not sorted by due time.
    const auto isDue = [nowMs] (const Notification& n) { return n.dueMs <= nowMs; };

    for (const auto& n : waiting)
    {
        if (!isDue (n))
            continue;

        if (n.isClap)
            sink.clapperClapped (n.first, n.second);
        else
            sink.noteTriggered (n.first);
    }

    // The same predicate and nowMs remove exactly the entries just delivered.
    std::erase_if (waiting, isDue);
}

void ClapNotifier::discardPending()
{
    takeQueued();
    waiting.clear();
}
