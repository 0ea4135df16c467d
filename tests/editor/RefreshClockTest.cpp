// The editor's refresh clock: controls may leave or join it during a tick
// (a control's tick can close others), and a control that leaves stops
// ticking.

#include "editor/RefreshClock.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
struct Ticker : RefreshClock::Client
{
    explicit Ticker (std::function<void()> tick = {})
        : onTick (std::move (tick))
    {
        startRefreshing();
    }

    void timerCallback() override
    {
        ++ticks;
        if (onTick)
            onTick();
    }

    using RefreshClock::Client::startRefreshing;
    using RefreshClock::Client::stopRefreshing;

    std::function<void()> onTick;
    int ticks = 0;
};

TEST (RefreshClock, ControlsMayLeaveOrJoinDuringATick)
{
    std::unique_ptr<Ticker> victim;
    std::unique_ptr<Ticker> joiner;
    // Joins first, so its tick comes before the victim's in the same tick.
    Ticker host (
        [&]
        {
            victim.reset();
            if (joiner == nullptr)
                joiner = std::make_unique<Ticker>();
        });
    victim = std::make_unique<Ticker>();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.ticks >= 3; }, 2000));
    EXPECT_EQ (victim, nullptr);
    ASSERT_NE (joiner, nullptr);
    EXPECT_EQ (joiner->ticks, host.ticks - 1) << "a control that joins during a tick starts with the next";
}

TEST (RefreshClock, AControlThatLeavesStopsTickingUntilItComesBack)
{
    Ticker control;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return control.ticks > 0; }, 1000));
    control.stopRefreshing();
    const auto ticks = control.ticks;
    runMessageLoop (4 * RefreshClock::intervalMs);
    EXPECT_EQ (control.ticks, ticks);

    control.startRefreshing();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return control.ticks > ticks; }, 1000));
}
} // namespace
