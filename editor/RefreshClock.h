#pragma once

#include "ground/AudioThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

// The editor's one clock for repaints and animation, shared by every open
// editor. Controls read what other threads change (parameters, the engine's
// state) on its ticks, on the message thread, and repaint when it differs
// from what they show; nothing calls into them from the audio thread. So
// automation repaints at most 30 times a second and an idle editor paints
// nothing. The clock runs while any control is registered.
class RefreshClock : private juce::Timer
{
public:
    static constexpr int intervalMs = 33;

    // The part of a control that ticks with the clock, from startRefreshing()
    // until stopRefreshing() or its destruction.
    class Client
    {
    public:
        Client() = default;
        virtual ~Client();

        // One tick (message thread).
        virtual void timerCallback() = 0;

    protected:
        void startRefreshing();
        void stopRefreshing();

        // Any thread but the audio thread: asks a coming tick to repaint.
        // Only a flag is raised.
        void requestRepaint() noexcept
        {
            AudioThread::expectNotCurrent();
            repaintRequested.store (true, std::memory_order_release);
        }
        // The tick: whether a repaint was asked for since the last call. The
        // request is cleared first, so one arriving meanwhile is kept for the
        // next tick.
        bool takeRepaintRequest() noexcept { return repaintRequested.exchange (false, std::memory_order_acq_rel); }

    private:
        juce::SharedResourcePointer<RefreshClock> clock;
        bool registered = false;
        std::atomic<bool> repaintRequested{false};

        JUCE_DECLARE_NON_COPYABLE (Client)
    };

    RefreshClock() = default;
    ~RefreshClock() override;

private:
    void add (Client& client);
    void remove (Client& client);
    // Drops the places of clients that left; stops when none is left.
    void compact();
    void timerCallback() override;

    // In the order they joined; a client that leaves during a tick leaves a
    // null place until the tick ends.
    std::vector<Client*> clients;
    bool ticking = false;
};
