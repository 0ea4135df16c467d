/*
 * Checks that clap and note-on notifications posted with a delay come out of deliverDue only once
 * their time has passed, each exactly once, into a ClapLog. A full queue counts what it drops, and
 * discardPending leaves a reader that starts late only what is posted afterwards.
 */
#include "dsp/ClapNotifier.h"
#include "support/ClapLog.h"

#include <gtest/gtest.h>

TEST (ClapNotifier, DeliversEachNotificationOnceWhenDue)
{
    ClapLog log;
    ClapNotifier notifier;
    const double now = juce::Time::getMillisecondCounterHiRes();
    notifier.postClap (5, 64, 40);
    notifier.postClap (2, 90, 0);
    notifier.postNoteOn (3, 20);

    // A time a second before posting: nothing is due yet.
    notifier.deliverDue (now - 1.0e3, log);
    EXPECT_TRUE (log.claps.empty());

    // 30 ms on, the zero-delay clap and the note are due, but the clap posted with 40 is not.
    notifier.deliverDue (now + 30.0, log);
    EXPECT_EQ (log.claps, (std::vector<std::pair<int, int>>{{2, 90}}));
    EXPECT_EQ (log.notes, std::vector<int>{3});

    // Two later calls deliver the held clap once; nothing repeats.
    notifier.deliverDue (now + 1.0e3, log);
    notifier.deliverDue (now + 2.0e3, log);
    EXPECT_EQ (log.claps, (std::vector<std::pair<int, int>>{{2, 90}, {5, 64}}));
    EXPECT_EQ (log.notes.size(), 1u);
}

TEST (ClapNotifier, DropsWhatDoesNotFitUntilDrained)
{
    ClapLog log;
    ClapNotifier notifier;
    for (int i = 0; i < ClapNotifier::capacity + 10; ++i)
        notifier.postNoteOn (i % 4, 0);
    // Ten posts past capacity do not fit and are counted.
    EXPECT_EQ (notifier.getNumDropped(), 10);

    notifier.deliverDue (juce::Time::getMillisecondCounterHiRes() + 1.0, log);
    EXPECT_EQ (log.notes.size(), static_cast<size_t> (ClapNotifier::capacity));

    // Room again after draining.
    notifier.postNoteOn (1, 0);
    // After draining, a post fits, so the dropped count stays at ten.
    EXPECT_EQ (notifier.getNumDropped(), 10);
}

TEST (ClapNotifier, AReaderThatStartsLateSeesOnlyWhatFollows)
{
    ClapLog log;
    ClapNotifier notifier;
    notifier.postClap (1, 100, 0);
    notifier.postClap (2, 100, 500);

    notifier.discardPending();
    notifier.postClap (3, 50, 0);
    notifier.deliverDue (juce::Time::getMillisecondCounterHiRes() + 1.0e3, log);
    EXPECT_EQ (log.claps, (std::vector<std::pair<int, int>>{{3, 50}}));
}
