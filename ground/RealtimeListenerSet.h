#pragma once

#include "ground/AudioThread.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <thread>

// A set of non-owning listener pointers that one thread may notify while
// another adds or removes listeners, without the notifying thread ever
// blocking or allocating. This is what lets the loading thread and the
// message thread share listener sets with the editor; the audio thread never
// notifies listeners.
//
// Scheme: a fixed array of atomic slots. Adding fills a free slot (a pointer
// already present is not added twice). Removing clears the slot and then waits
// until no notification that might have read the old pointer is still running,
// so a listener may be destroyed as soon as remove() returns. Only add() and
// remove() can wait, and only for the length of one notification; notify()
// never waits. add() and remove() are meant for one thread at a time (the
// message thread); notify() may run on any number of threads.
template <typename Listener, size_t Capacity = 64>
class RealtimeListenerSet
{
public:
    // Returns false when the set is full (the listener is then not registered).
    bool add (Listener* listener) noexcept
    {
        if (listener == nullptr)
            return false;

        for (auto& slot : slots)
            if (slot.load() == listener)
                return true;

        for (auto& slot : slots)
        {
            Listener* expected = nullptr;
            if (slot.compare_exchange_strong (expected, listener))
                return true;
        }

        return false;
    }

    void remove (Listener* listener) noexcept
    {
        if (listener == nullptr)
            return;

        for (auto& slot : slots)
        {
            Listener* expected = listener;
            slot.compare_exchange_strong (expected, nullptr);
        }

        while (activeNotifications.load() > 0)
            std::this_thread::yield();
    }

    bool contains (const Listener* listener) const noexcept
    {
        for (auto& slot : slots)
            if (slot.load() == listener)
                return true;

        return false;
    }

    int size() const noexcept
    {
        int count = 0;
        for (auto& slot : slots)
            count += slot.load() != nullptr ? 1 : 0;
        return count;
    }

    // Calls fn (listener) for every registered listener.
    template <typename Fn>
    void call (Fn&& fn) noexcept (noexcept (fn (std::declval<Listener&>())))
    {
        // Listeners belong to other threads' code: the audio thread writes
        // atomics or queues that the others read instead.
        AudioThread::expectNotCurrent();
        activeNotifications.fetch_add (1);

        for (auto& slot : slots)
            if (auto* listener = slot.load())
                fn (*listener);

        activeNotifications.fetch_sub (1);
    }

private:
    std::array<std::atomic<Listener*>, Capacity> slots{};
    std::atomic<int> activeNotifications{0};
};
