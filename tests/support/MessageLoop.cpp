/*
 * Runs the framework's message queue on the calling thread, one message at a time, until a
 * condition holds or a deadline in milliseconds passes. runMessageLoop uses a condition that never
 * holds, so it always runs for the full time.
 */
#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

// The framework's message loop step (declared by the framework for its own
// run loops).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= until)
            return false;
        // When no message was dispatched, the 1 ms sleep keeps the loop from spinning on an empty
        // queue.
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

void runMessageLoop (int milliseconds)
{
    runMessageLoopUntil ([] { return false; }, milliseconds);
}
