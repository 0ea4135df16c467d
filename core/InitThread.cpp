#include "core/InitThread.h"

#include "samples/SampleManager.h"

InitThread::InitThread (SampleManager& manager, int sound)
    : juce::Thread ("KV-7 Initialization Thread")
    , sampleManager (manager)
    , prioritySound (sound)
{
}

InitThread::~InitThread() { stopThread (10000); }

void InitThread::run()
{
    // A short pause lets the host finish setting up before the disk-heavy work.
    wait (100);

    // Asked to stop during the pause (the host released resources): leave the
    // loading for the next start rather than holding the host up.
    if (threadShouldExit())
        return;

    sampleManager.loadAll (getPrioritySound());
}
