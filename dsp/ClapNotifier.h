#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

// Carries the engine's delayed notifications (a clapper clapped, a trigger
// sounded) from the audio thread to whoever shows them. The audio thread
// writes into a fixed-size lock-free queue and never waits or allocates; the
// reader (the editor, on its refresh clock) moves the entries into a waiting
// list and takes each one once its moment has come. With no reader the queue
// fills and further notifications are dropped: they only drive a display.
class ClapNotifier
{
public:
    static constexpr int capacity = 1024;

    // What the reader is handed (message thread).
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // A clapper in this slot has just become audible.
        virtual void clapperClapped (int slot, int velocity) = 0;
        // A trigger of this sound index started.
        virtual void noteTriggered (int sound) = 0;
    };

    ClapNotifier();

    ClapNotifier (const ClapNotifier&) = delete;
    ClapNotifier& operator= (const ClapNotifier&) = delete;

    // Audio thread. When the queue is full the notification is dropped.
    void postClap (int slot, int velocity, int delayMs) noexcept;
    void postNoteOn (int sound, int delayMs) noexcept;

    // The one reader's thread: hands the sink every notification due at nowMs
    // (on the juce::Time::getMillisecondCounterHiRes clock), in arrival order.
    void deliverDue (double nowMs, Sink& sink);

    // The reader's thread: forgets everything posted so far, for a reader that
    // starts reading (what happened before it came is not news).
    void discardPending();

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
    void takeQueued();

    // The FIFO keeps one slot free to tell full from empty.
    juce::AbstractFifo fifo{capacity + 1};
    std::array<Notification, capacity + 1> queue{};
    std::vector<Notification> waiting;
    std::atomic<int> dropped{0};
};
