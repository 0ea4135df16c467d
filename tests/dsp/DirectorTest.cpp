/*
 * Tests how the Director turns one trigger into a crowd of clappers. It spreads their delays by
 * looseness and tempo, varies velocities with crowd size and picks velocity layers. It rotates
 * takes, applies a crowd gain and posts notifications through a ClapNotifier. The Crowd fixture
 * wires settings, notifier and random generator into a Director before prepareToPlay, and
 * configure pushes count, looseness and tempo through settings.update(). Seeded draws let the
 * tests check the exact order in which the Director consumes random numbers, and the last test
 * checks ClapRandom's range, evenness and seeding.
 */
#include "dsp/Director.h"
#include "dsp/ClapNotifier.h"
#include "dsp/ClapRandom.h"
#include "dsp/EngineSettings.h"
#include "support/ClapLog.h"
#include "support/FixtureRecordings.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// A Director with its settings, a notifier and a log of what it delivers.
struct Crowd
{
    // With the default null library there are no recordings, so triggers notify but stay silent.
    explicit Crowd (float sampleRate = 48000.0f, SampleManager* library = nullptr)
        : settings (library)
    {
        settings.setSampleRate (sampleRate);
        director.setSettings (&settings);
        director.setNotifier (&notifier);
        director.setRandom (random);
        director.prepareToPlay (256, sampleRate);
    }

    void configure (int clappers, float slop, float tempo = 120.0f)
    {
        settings.setClapperCount (clappers);
        settings.setLooseness (slop);
        settings.setTempo (tempo);
        // update() follows the setters so the derived settings see the new count, looseness and
        // tempo together.
        settings.update();
    }

    // Delivers every pending notification.
    void deliverAll() { notifier.deliverDue (juce::Time::getMillisecondCounterHiRes() + 1.0e6, log); }

    EngineSettings settings;
    ClapLog log;
    ClapNotifier notifier;
    ClapRandom random;
    Director director;
};

// Scales a draw by 1/32767, so draw 0 maps to 0 and the largest draw, 32767, to 1.
float uniform (int draw) { return static_cast<float> (draw) * 3.0518509e-05f; }
} // namespace

TEST (Director, DelaysStayWithinTheirBounds)
{
    struct Case
    {
        int clappers;
        float slop, tempo, sampleRate;
        int maxExtra; // largest delay after the offset
    };

    // maxExtra matches a deviate of 2 in the delay formula: 8 clappers at full looseness give 8/12
    // + 5/6 = 1.5, and 2 * 0.07 * 1.5 * 48000 = 10080 frames, doubled at 60 BPM.
    const Case cases[]{
        {4, 0.3f, 120.0f, 44100.0f, 2160},                                     // L = 0.35: below 49 ms
        {8, 1.0f, 120.0f, 48000.0f, 10080}, {8, 1.0f, 60.0f, 48000.0f, 20160}, // half the tempo, twice the bound
        {1, 1.0f, 120.0f, 48000.0f, 0},                                        // the lone clapper is the anchor
        {8, 0.0f, 120.0f, 48000.0f, 0},                                        // no looseness, no delay
    };

    for (const auto& c : cases)
    {
        Crowd crowd (c.sampleRate);
        crowd.configure (c.clappers, c.slop, c.tempo);
        // A fixed seed makes the 300 triggers reproducible.
        crowd.random.seed (7);

        int largest = 0;
        for (int t = 0; t < 300; ++t)
        {
            // The last argument is a 7-frame offset that every delay includes, so it is subtracted
            // below.
            crowd.director.trigger (0, 100, 7);
            int onTime = 0;
            for (int i = 0; i < c.clappers; ++i)
            {
                const int extra = crowd.director.getClapper (i).getCurrentClap().delayFrames - 7;
                ASSERT_GE (extra, 0);
                ASSERT_LE (extra, c.maxExtra) << c.clappers << " clappers, slop " << c.slop;
                largest = std::max (largest, extra);
                onTime += extra == 0 ? 1 : 0;
            }
            // Every trigger must leave at least one clapper exactly on the offset.
            ASSERT_GE (onTime, 1); // the anchor
        }

        // The bound is approached, not just respected.
        EXPECT_GE (largest, c.maxExtra * 3 / 4) << c.clappers << " clappers, slop " << c.slop;
    }
}

TEST (Director, VelocityVariationGrowsWithTheCrowd)
{
    struct Case
    {
        int clappers;
        int velocity;
        float scale;
        int low, high; // range of the final velocities
    };

    // Below four clappers the velocity is not varied. With four to six it stays within 25 of the
    // input, and with eight within 50 and clamped at 127. Velocity 0 becomes 1, and the scale
    // rounds (101 * 0.5 = 50.5 gives 51) and clamps (127 * 1.5 stays 127).
    const Case cases[]{
        {1, 100, 1.0f, 100, 100}, {3, 100, 1.0f, 100, 100}, {1, 101, 0.5f, 51, 51}, // roundf (50.5)
        {4, 100, 1.0f, 75, 125},  {6, 100, 1.0f, 75, 125},  {8, 100, 1.0f, 50, 127},
        {2, 0, 1.0f, 1, 1}, // a pad hit at the rim still sounds
        {8, 127, 1.5f, 127, 127},
    };

    for (const auto& c : cases)
    {
        Crowd crowd;
        crowd.configure (c.clappers, 0.0f);
        crowd.random.seed (11);
        crowd.settings.setVelocityScale (c.scale);

        int lowest = 127, highest = 1;
        for (int t = 0; t < 200; ++t)
        {
            crowd.director.trigger (0, c.velocity, 0);
            crowd.deliverAll();
            // Each trigger posts one clap notification per clapper.
            ASSERT_EQ (crowd.log.claps.size(), static_cast<size_t> (c.clappers));
            for (const auto& [slot, vel] : crowd.log.claps)
            {
                lowest = std::min (lowest, vel);
                highest = std::max (highest, vel);
            }
            // Cleared so each trigger's claps are checked on their own.
            crowd.log.claps.clear();
        }

        EXPECT_GE (lowest, c.low) << c.clappers << " clappers, velocity " << c.velocity;
        EXPECT_LE (highest, c.high) << c.clappers << " clappers, velocity " << c.velocity;
        // Wide ranges are used, not just allowed.
        if (c.high - c.low >= 50)
        {
            // For 75...125 the observed spread must reach at least 37.
            EXPECT_GE (highest - lowest, (c.high - c.low) * 3 / 4);
        }
    }
}

TEST (Director, LayersAndGainsFollowTheVelocity)
{
    struct Case
    {
        int group, velocity, layer;
    };

    // Groups other than 3 switch layers at 33, 50, 75 and 100 (32 gives 1, 33 gives 2); group 3
    // uses only layers 3 and 5, switching at 75.
    const Case cases[]{
        {0, 1, 1},   {0, 32, 1}, {0, 33, 2}, {1, 49, 2}, {1, 50, 3},  {2, 74, 3}, {2, 75, 4}, {0, 99, 4}, {0, 100, 5},
        {0, 127, 5}, {3, 1, 3},  {3, 74, 3}, {3, 75, 5}, {3, 127, 5}, {4, 32, 1}, {4, 33, 2}, {4, 99, 4}, {4, 100, 5},
    };

    for (const auto& c : cases)
        EXPECT_EQ (Director::layerFor (c.group, c.velocity), c.layer) << c.group << " " << c.velocity;

    // Through a trigger: one clapper plays exactly the velocity it is given.
    const Case triggers[]{{3, 74, 3}, {3, 75, 5}, {0, 0, 1}, {3, 0, 3}, {2, 127, 5}};
    // Velocity 0 is played as 1, giving layer 1 for group 0 and layer 3 for group 3.
    for (const auto& c : triggers)
    {
        Crowd crowd;
        crowd.configure (1, 0.3f);
        crowd.director.trigger (c.group, c.velocity, 0);
        const auto& clap = crowd.director.getClapper (0).getCurrentClap();
        EXPECT_EQ (clap.layer, c.layer);
        const float v = static_cast<float> (std::max (1, c.velocity)) / 127.0f;
        // Gain is the squared velocity fraction, floored: velocity 1 gives about 0.00006, so
        // 0.025.
        EXPECT_FLOAT_EQ (clap.gain, std::max (0.025f, v * v));
        EXPECT_EQ (crowd.director.getCrowdGain(), 1.0f);
    }
}

TEST (Director, DrawsFollowTheirOrder)
{
    // With three clappers the anchor is clapper 1 and needs no draw; clapper
    // 0 takes the cosine of the first Box-Muller pair, clapper 2 its sine
    // (the spare). With two, the anchor draw comes first. No velocity draws
    // below four clappers. Seeds are picked so both deviates lie within +-2.
    for (int clappers : {3, 2})
    {
        unsigned seed = 1;
        int anchorDraw = 0;
        float g0 = 0.0f, g1 = 0.0f;
        ClapRandom probe;
        // Searches for a seed whose Box-Muller pair has u1 above zero, since log(0) is undefined,
        // and both deviates within 2.
        for (;; ++seed)
        {
            probe.seed (seed);
            // With two clappers one draw picks the anchor before the deviates.
            anchorDraw = clappers == 2 ? probe.next() : 0;
            const float u1 = uniform (probe.next());
            const float u2 = uniform (probe.next());
            const float r = std::sqrt (-2.0f * std::log (u1));
            g0 = r * std::cos (juce::MathConstants<float>::twoPi * u2);
            g1 = r * std::sin (juce::MathConstants<float>::twoPi * u2);
            if (u1 > 0.0f && std::abs (g0) <= 2.0f && std::abs (g1) <= 2.0f)
                break;
        }
        // The next draw the Director should leave untouched, proving it drew nothing more.
        const int nextDraw = probe.next();

        Crowd crowd (48000.0f);
        crowd.configure (clappers, 1.0f);
        crowd.random.seed (seed);
        crowd.director.trigger (0, 100, 0);

        // Looseness at full slop: 3 clappers give 1.0833, 2 give 1.0.
        const float looseness = static_cast<float> (clappers) * 0.0833333f + 0.8333333f;
        const auto delayFor = [&] (float g)
        { return static_cast<int> (std::abs (g) * 0.07f * looseness * 48000.0f * 120.0f / 120.0f); };
        const auto velocityFor = [] (float g)
        {
            const float x = std::abs (g);
            // Past a magnitude of 1 the velocity drops by half the excess: a deviate of 1.6 gives
            // 100 * 0.7 = 70. The delay's deviate therefore also sets this clapper's gain.
            return static_cast<int> (std::roundf (100.0f * (x > 1.0f ? 1.0f - (x - 1.0f) * 0.5f : 1.0f)));
        };

        // An even anchor draw makes clapper 1 the anchor, an odd one clapper 0.
        const int anchor = clappers == 3 ? 1 : 1 - anchorDraw % 2;
        const int other = clappers == 3 ? 0 : 1 - anchor;
        const auto& d = crowd.director;

        EXPECT_EQ (d.getClapper (anchor).getCurrentClap().delayFrames, 0) << clappers;
        EXPECT_EQ (d.getClapper (other).getCurrentClap().delayFrames, delayFor (g0)) << clappers;
        const float v = static_cast<float> (velocityFor (g0)) / 127.0f;
        EXPECT_FLOAT_EQ (d.getClapper (other).getCurrentClap().gain, std::max (0.025f, v * v));
        if (clappers == 3)
        {
            EXPECT_EQ (d.getClapper (2).getCurrentClap().delayFrames, delayFor (g1));
        }

        // Nothing else was drawn.
        EXPECT_EQ (crowd.random.next(), nextDraw) << clappers;
    }
}

TEST (Director, TakesRotateAcrossDirectors)
{
    Crowd crowd;
    crowd.configure (4, 0.3f);
    // Shares crowd.settings; the expected sequence continues across both Directors, so the take
    // rotation follows the shared settings.
    Director second;
    second.setSettings (&crowd.settings);
    second.prepareToPlay (256, 48000.0);

    std::vector<int> takes;
    for (int t = 0; t < 4; ++t)
    {
        Director& d = t % 2 == 0 ? crowd.director : second;
        d.trigger (1, 90, 0);
        for (int i = 0; i < 4; ++i)
            takes.push_back (d.getClapper (i).getCurrentClap().take);
    }
    // Sixteen clapper takes: 1...13, then wrapping to 1, 2, 3.
    EXPECT_EQ (takes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 3}));
    // The 16 echo chambers took the echo takes 1...5 in turn; the next is 2.
    EXPECT_EQ (crowd.settings.nextEchoTake(), 2);

    // Snap starts no echo chambers and takes no echo take.
    crowd.director.trigger (3, 90, 0);
    // nextEchoTake advances the rotation itself, so the call above used take 2 and an untouched
    // rotation now yields 3.
    EXPECT_EQ (crowd.settings.nextEchoTake(), 3);
}

TEST (Director, CrowdGains)
{
    // Roughly one over the square root of the count, e.g. 0.7071 for two; EXPECT_EQ requires these
    // to match the float results exactly.
    const float expected[]{1.0f, 0.7071f, 0.5774f, 0.4999f, 0.4472f, 0.4082f, 0.378f, 0.3536f};
    for (int n = 1; n <= 8; ++n)
    {
        Crowd crowd;
        crowd.configure (n, 0.3f);
        crowd.director.trigger (0, 100, 0);
        EXPECT_EQ (crowd.director.getCrowdGain(), expected[n - 1]) << n;
    }
}

TEST (Director, NotificationsArriveAfterTheirDelays)
{
    Crowd crowd (44100.0f);
    // One clapper and no looseness, so the only delay is the offset.
    crowd.configure (1, 0.0f);
    const double before = juce::Time::getMillisecondCounterHiRes();
    // 441 frames at 44100 Hz are 10 ms, placing the notifications after before + 5 but before
    // after + 10.
    crowd.director.trigger (2, 80, 441); // 10 ms into the block
    const double after = juce::Time::getMillisecondCounterHiRes();

    crowd.notifier.deliverDue (before + 5.0, crowd.log);
    EXPECT_TRUE (crowd.log.claps.empty());
    EXPECT_TRUE (crowd.log.notes.empty());

    crowd.notifier.deliverDue (after + 10.0, crowd.log);
    // The clap carries slot 0 and the velocity; the note carries the group.
    EXPECT_EQ (crowd.log.claps, (std::vector<std::pair<int, int>>{{0, 80}}));
    EXPECT_EQ (crowd.log.notes, std::vector<int>{2});

    crowd.deliverAll(); // each arrives once
    EXPECT_EQ (crowd.log.claps.size(), 1u);
    EXPECT_EQ (crowd.log.notes.size(), 1u);
}

TEST (Director, SoundsWhileAnyVoicePlays)
{
    Crowd crowd (48000.0f, &FixtureRecordings::shared());
    crowd.configure (4, 0.0f);

    // Silent before any trigger.
    EXPECT_EQ (renderBlock (crowd.director, 256).getMagnitude (0, 256), 0.0f);

    // Snap leaves the echo chambers alone.
    crowd.director.trigger (3, 100, 0);
    // Group 3 is Snap.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (crowd.director.getEchoChamber (i).isActive());

    crowd.director.trigger (0, 100, 0);
    EXPECT_TRUE (crowd.director.isActive());
    // Four clappers of group 0 start four echo chambers.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (crowd.director.getEchoChamber (i).isActive());

    // 4800 recorded frames at step 2: 2401 output frames, so the tenth block
    // of 256 still sounds and the eleventh is silent.
    int blocks = 0;
    while (crowd.director.isActive() && blocks < 100)
    {
        const auto out = renderBlock (crowd.director, 256);
        // The first ten samples of each block must still carry sound.
        EXPECT_GT (out.getMagnitude (0, 0, 10), 0.0f);
        ++blocks;
    }
    EXPECT_EQ (blocks, 10);
    // The block after isActive turns false is silent.
    EXPECT_EQ (renderBlock (crowd.director, 256).getMagnitude (0, 256), 0.0f);
}

TEST (Director, WithoutRecordingsTheTriggerStillNotifies)
{
    Crowd crowd;
    crowd.configure (3, 0.3f);
    crowd.director.trigger (0, 100, 0);
    EXPECT_EQ (renderBlock (crowd.director, 256).getMagnitude (0, 256), 0.0f);
    // Without recordings no voice starts, yet the three claps and the note are still posted.
    EXPECT_FALSE (crowd.director.isActive());
    crowd.deliverAll();
    EXPECT_EQ (crowd.log.claps.size(), 3u);
    EXPECT_EQ (crowd.log.notes.size(), 1u);
}

// The humanisation's generator: draws cover 0...32767 evenly, a seed repeats
// its sequence (also after a reseed), and new instances get seeds of their own.
TEST (ClapRandom, DrawsSpanTheirRangeEvenlyAndFollowTheSeed)
{
    ClapRandom random (1);
    // 2^20 draws over 16 bins expect 65536 each; the tolerance of 1310 is 2% of that.
    constexpr int draws = 1 << 20, bins = 16;
    std::array<int, bins> counts{};
    int lowest = ClapRandom::maxDraw, highest = 0;
    for (int i = 0; i < draws; ++i)
    {
        const int d = random.next();
        ASSERT_GE (d, 0);
        ASSERT_LE (d, ClapRandom::maxDraw);
        lowest = std::min (lowest, d);
        highest = std::max (highest, d);
        // Bin index is d * 16 / 32768, so each bin spans 2048 draws.
        ++counts[static_cast<size_t> (d * bins / (ClapRandom::maxDraw + 1))];
    }
    EXPECT_EQ (lowest, 0);
    EXPECT_EQ (highest, ClapRandom::maxDraw);
    for (const int count : counts) // five standard deviations
        EXPECT_NEAR (count, draws / bins, draws / bins / 50);

    // A reseed to 5 must replay what a fresh instance seeded with 5 draws, while seed 6 must
    // differ somewhere within 100 draws.
    ClapRandom same (5), other (6);
    random.seed (5);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        const int d = random.next();
        EXPECT_EQ (d, same.next());
        differs = differs || d != other.next();
    }
    EXPECT_TRUE (differs);
    // Two fresh seeds in a row must differ.
    EXPECT_NE (ClapRandom::freshSeed(), ClapRandom::freshSeed());
}
