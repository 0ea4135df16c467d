/*
 * Checks RealtimeListenerSet, a fixed-capacity set of listener pointers. The tests cover duplicate
 * adds, refusal when the set is full, and notification through call. Counter counts its calls. Its
 * alive flag is cleared after removal so that the concurrent test can detect calls that reach a
 * listener which is already gone.
 */
#include "ground/RealtimeListenerSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
struct Counter
{
    virtual ~Counter() = default;
    virtual void hit() { ++hits; }
    std::atomic<int> hits{0};
    std::atomic<bool> alive{true};
};
} // namespace

TEST (RealtimeListenerSet, AddsOnceAndRemoves)
{
    RealtimeListenerSet<Counter, 4> set;
    Counter a, b;
    EXPECT_TRUE (set.add (&a));
    // Adding a present listener again still returns true but keeps one entry, so size is 2.
    EXPECT_TRUE (set.add (&a));
    EXPECT_TRUE (set.add (&b));
    EXPECT_EQ (set.size(), 2);

    set.call ([] (Counter& c) { c.hit(); });
    EXPECT_EQ (a.hits, 1);
    EXPECT_EQ (b.hits, 1);

    set.remove (&a);
    EXPECT_FALSE (set.contains (&a));
    set.call ([] (Counter& c) { c.hit(); });
    EXPECT_EQ (a.hits, 1);
    EXPECT_EQ (b.hits, 2);

    Counter c, d, e;
    EXPECT_TRUE (set.add (&c));
    EXPECT_TRUE (set.add (&d));
    EXPECT_TRUE (set.add (&e));
    Counter overflow;
    // b, c, d and e fill all four slots.
    EXPECT_FALSE (set.add (&overflow)); // full
}

// A listener destroyed right after remove() must never be called again, even
// while another thread notifies without pause.
TEST (RealtimeListenerSet, RemovedListenerIsNeverCalledAfterRemoveReturns)
{
    RealtimeListenerSet<Counter> set;
    std::atomic<bool> stop{false};
    std::atomic<int> callsOnDead{0};

    std::thread notifier (
        [&]
        {
            while (!stop.load())
                set.call (
                    [&] (Counter& c)
                    {
                        if (!c.alive.load())
                            ++callsOnDead;
                        c.hit();
                    });
        });

    // Yielding every seventh round varies how add and remove interleave with the notifier.
    for (int i = 0; i < 20000; ++i)
    {
        auto listener = std::make_unique<Counter>();
        set.add (listener.get());
        if (i % 7 == 0)
            std::this_thread::yield();
        set.remove (listener.get());
        listener->alive = false; // from here on any call would be a use after free
    }

    stop = true;
    notifier.join();
    EXPECT_EQ (callsOnDead.load(), 0);
}
