#pragma once

#include <functional>

// The test's main thread is the message thread; these run its queue (posted
// calls, timers, window-system events) for a while.
void runMessageLoop (int milliseconds);

// Runs the queue until the condition holds or the time is up; returns the condition.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
