#include "plugin/InitThread.h"

#include "samples/SampleManager.h"

InitThread::InitThread (SampleManager& manager, int sound)
    : juce::Thread ("KV-7 Initialization Thread")
    , sampleManager (manager)
    , prioritySound (sound)
{
}

InitThread::~InitThread()
{
    cancelled.store (true);
    // A loading run cannot be interrupted, so wait for it however long it
    // takes (a slow disk, a busy machine). A time-out would make the framework
    // kill the thread by force mid-decode, leaving the load lock held and the
    // shared library stuck half-loaded for every other instance.
    stopThread (-1);
}

void InitThread::run()
{
    // A short pause lets the host finish setting up before the disk-heavy work.
    wait (100);

    // Only the processor's destruction skips the load. The framework's exit
    // request is not enough: releaseResources() sends it, and a host that
    // re-prepares at once finds this thread still in its pause, where starting
    // it again does nothing; leaving then would keep the library unloaded for
    // good. The pause ends early when the thread object is destroyed
    // (stopThread wakes it).
    if (cancelled.load())
        return;

    sampleManager.loadAll (getPrioritySound());
}
