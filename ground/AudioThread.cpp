/*
 * Keeps the mark in a thread-local flag; each Scope saves the flag it found and restores it, so
 * nested scopes leave the thread marked until the outermost one ends.
 */
#include "ground/AudioThread.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace
{
thread_local bool marked = false;
std::atomic<int> violationCount{0};
} // namespace

AudioThread::Scope::Scope() noexcept
    : wasMarked (marked)
{
    marked = true;
}

AudioThread::Scope::~Scope() { marked = wasMarked; }

bool AudioThread::isCurrent() noexcept { return marked; }

void AudioThread::expectNotCurrent() noexcept
{
    if (!marked)
        return;
    violationCount.fetch_add (1, std::memory_order_relaxed);
    jassertfalse;
}

int AudioThread::violations() noexcept { return violationCount.load (std::memory_order_relaxed); }
