/*
 * Checks that the notifier holds posted claps and note-ons until deliverDue reaches their due
 * time, then relays each through the settings' listeners once. It also checks that anything still
 * pending when the notifier is destroyed is dropped, and that posts beyond its capacity are
 * counted as dropped.
 */
#include "engine/ClapNotifier.h"
#include "core/KV7Settings.h"
#include "engine/ClapLog.h"

#include <gtest/gtest.h>

TEST (ClapNotifier, DeliversEachNotificationOnceWhenDue)
{
    KV7Settings settings (nullptr);
    ClapLog log;
    settings.addClapperStateListener (&log);
    settings.addNoteOnListener (&log);

    {
        ClapNotifier notifier (settings);
        const double now = juce::Time::getMillisecondCounterHiRes();
        // The third argument delays delivery: 40 here, so the call at now+30 leaves this clap
        // waiting while the one with 0 goes out.
        notifier.postClap (5, 64, 40);
        notifier.postClap (2, 90, 0);
        notifier.postNoteOn (3, 20);

        // A time before posting delivers nothing.
        notifier.deliverDue (now - 1.0e3);
        EXPECT_TRUE (log.claps.empty());

        notifier.deliverDue (now + 30.0);
        EXPECT_EQ (log.claps, (std::vector<std::pair<int, int>>{{2, 90}}));
        EXPECT_EQ (log.notes, std::vector<int>{3});

        notifier.deliverDue (now + 1.0e3);
        // A second late call delivers nothing more, so each notification goes out only once.
        notifier.deliverDue (now + 2.0e3);
        EXPECT_EQ (log.claps, (std::vector<std::pair<int, int>>{{2, 90}, {5, 64}}));
        EXPECT_EQ (log.notes.size(), 1u);

        // Still waiting when the notifier goes: dropped.
        notifier.postClap (1, 1, 0);
    }
    // Destroying the notifier dropped its pending clap instead of delivering it.
    EXPECT_EQ (log.claps.size(), 2u);

    // Removed here because log is destroyed before settings.
    settings.removeClapperStateListener (&log);
    settings.removeNoteOnListener (&log);
}

TEST (ClapNotifier, DropsWhatDoesNotFitUntilDrained)
{
    KV7Settings settings (nullptr);
    ClapLog log;
    settings.addNoteOnListener (&log);

    ClapNotifier notifier (settings);
    for (int i = 0; i < ClapNotifier::capacity + 10; ++i)
        notifier.postNoteOn (i % 4, 0);
    // Only the 10 posts beyond capacity are dropped.
    EXPECT_EQ (notifier.getNumDropped(), 10);

    notifier.deliverDue (juce::Time::getMillisecondCounterHiRes() + 1.0);
    EXPECT_EQ (log.notes.size(), static_cast<size_t> (ClapNotifier::capacity));

    // Room again after draining.
    notifier.postNoteOn (1, 0);
    // Draining does not reset the count, and the new post fits.
    EXPECT_EQ (notifier.getNumDropped(), 10);
    settings.removeNoteOnListener (&log);
}
