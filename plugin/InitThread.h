#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class SampleManager;

// Decodes the shared recordings in the background, the selected sound first.
class InitThread : public juce::Thread
{
public:
    InitThread (SampleManager& manager, int prioritySound);
    ~InitThread() override;

    void setPrioritySound (int sound) noexcept { prioritySound.store (sound, std::memory_order_relaxed); }
    int getPrioritySound() const noexcept { return prioritySound.load (std::memory_order_relaxed); }

    void run() override;

private:
    SampleManager& sampleManager;
    std::atomic<int> prioritySound;
    // Set only when the thread object goes away; see run().
    std::atomic<bool> cancelled{false};
};
