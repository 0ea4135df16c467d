#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <vector>

class KV7Settings;

// Carries the engine's delayed notifications (a clapper clapped, a trigger
// sounded) from the audio thread to the message thread. The audio thread
// writes into a fixed-size lock-free queue and never waits or allocates; a
// message-thread timer moves the entries into a waiting list and delivers
// each one through the settings once its moment has come. Whatever is still
// waiting when the engine is destroyed is dropped with it.
class ClapNotifier : private juce::Timer
{
public:
    static constexpr int capacity = 1024;
    static constexpr int timerIntervalMs = 10;

    // Starts the delivery timer; construct on the message thread.
    explicit ClapNotifier (KV7Settings& settings);
    ~ClapNotifier() override;

    ClapNotifier (const ClapNotifier&) = delete;
    ClapNotifier& operator= (const ClapNotifier&) = delete;

    // Audio thread. When the queue is full the notification is dropped: it
    // only drives the editor's display.
    void postClap (int slot, int velocity, int delayMs) noexcept;
    void postNoteOn (int sound, int delayMs) noexcept;

    // Message thread: delivers every notification due at nowMs (on the
    // juce::Time::getMillisecondCounterHiRes clock). The timer calls it.
    void deliverDue (double nowMs);

    int getNumDropped() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    struct Notification
    {
        bool isClap = false;
        int first = 0;  // slot, or sound for a note-on
        int second = 0; // velocity
        double dueMs = 0.0;
    };

    void post (const Notification& n) noexcept;
    void timerCallback() override;

    KV7Settings& settings;
    // The FIFO keeps one slot free to tell full from empty.
    juce::AbstractFifo fifo{capacity + 1};
    std::array<Notification, capacity + 1> queue{};
    std::vector<Notification> waiting;
    std::atomic<int> dropped{0};
};
