/*
 * Drives a `Sequencer` with transport positions from `SimulatedHost` and compares the steps it
 * reports through its player with expected lists. `run` builds a sequencer from one table `Case`,
 * then for each block sets enabled, playing and any adjusted position before calling `process`,
 * while a recorder notes the block of each trigger. The other tests check that a stopped transport
 * holds the current step, that out-of-range steps leave patterns untouched, and that any block
 * size plays every step at the same timeline sample as blocks of one sample.
 */
#include "rhythm/SimulatedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace
{
using Position = juce::AudioPlayHead::CurrentPositionInfo;

// At 120 bpm and 44.1 kHz one quarter note is 22050 samples, so ppq p lies at
// timeline sample p × 22050 (relative to the host's start position) and, with
// 512-sample blocks, in block floor(sample / 512) at offset sample mod 512.
// A step that falls exactly on a sample plays there (ppq 1.0 is sample 22050 =
// block 43 + 34); one between two samples plays at the earlier.

// Blocks from..to-1.
struct BlockRange
{
    // First block inside the range; the range is half-open, so `{0, 0}`, the default, contains no
    // block.
    int from = 0;
    int to = 0;

    bool contains (int block) const { return block >= from && block < to; }
};

// One table row: how the host runs, how the sequencer is set up, per-block overrides, and the
// triggers expected in the order they are reported.
struct Case
{
    std::string name;
    SimulatedHost host;
    // Blocks processed, counted from block 0 of the host's timeline.
    int blocks = 0;
    // Passed to `setSlide`; in the table's cases 1.0 delays steps and -1.0 advances them.
    float slide = 0.0f;
    int pattern = 0;
    std::vector<std::pair<int, int>> levels{}; // (step, level) set on the chosen pattern
    BlockRange disabled{};                     // "auto_rhythm" off
    BlockRange stopped{};                      // transport stopped
    // Lets a case report a position other than the steady transport's.
    std::function<void (int block, Position&)> adjustPosition{};
    std::vector<Trigger> expected{};
};

// Rebuilds a sequencer for each case, so no state carries over between cases.
std::vector<Trigger> run (const Case& c)
{
    Sequencer sequencer;
    sequencer.setSampleRate (c.host.sampleRate);
    sequencer.setSlide (c.slide);
    sequencer.setPattern (c.pattern);
    // Levels go only to the chosen pattern; every other step keeps its default.
    for (const auto& [step, level] : c.levels)
        sequencer.setStep (c.pattern, step, level);

    // The recorder attaches itself as player and detaches on destruction; the triggers are copied
    // out by the return before that happens.
    SequencerRecorder recorder (sequencer);

    for (int b = 0; b < c.blocks; ++b)
    {
        // `setEnabled` is called only when the state changes, so the sequencer sees a change only
        // at the edges of the disabled range and not once per block.
        if (const bool on = !c.disabled.contains (b); on != sequencer.isEnabled())
            sequencer.setEnabled (on);

        auto position = c.host.positionOfBlock (b);
        // Overrides the `true` that `positionAt` always reports, so the stopped range is the only
        // place playback halts.
        position.isPlaying = !c.stopped.contains (b);
        // Runs after the stopped override, so a case may rewrite any field of the final position.
        if (c.adjustPosition)
            c.adjustPosition (b, position);

        // Set before `process` because `stepTriggered` reads it during the call.
        recorder.block = b;
        sequencer.process (c.host.blockSize, position);
    }

    return recorder.triggers;
}

std::vector<Case> makeCases()
{
    // Worked example for the first case: ppq 1.0 is sample 22050 = 43 × 512 + 34, giving `{43,
    // 34}` for step 4, and ppq 3.0 is 66150 = 129 × 512 + 102 for step 12. In the slide 1.0 case,
    // step 4 moves to 48 × 512 + 230 = 24806, which is 2756 samples late, half of a 5512.5-sample
    // sixteenth. Level 1 shows as velocity 30 and level 3 as 127.
    std::vector<Case> all{
        {
            .name = "default pattern: steps 4 and 12 of every bar, first block silent",
            .host = {},
            .blocks = 345,
            .expected = {{43, 34, 80, 4}, {129, 102, 80, 12}, {215, 170, 80, 4}, {301, 238, 80, 12}},
        },
        {
            .name = "start in the middle of a step plays it at once",
            .host = {.startPpq = 1.1},
            .blocks = 100,
            .expected = {{0, 0, 80, 4}, {81, 423, 80, 12}},
        },
        {
            .name = "slide +120 plays late, step 0 at once",
            .host = {},
            .blocks = 140,
            .slide = 1.0f,
            .levels = {{0, 1}},
            .expected = {{0, 0, 30, 0}, {48, 230, 80, 4}, {134, 298, 80, 12}},
        },
        {
            .name = "slide -120 plays early",
            .host = {},
            .blocks = 130,
            .slide = -1.0f,
            .expected = {{37, 349, 80, 4}, {123, 417, 80, 12}},
        },
        {
            .name = "start on a later bar line with positive slide: last step of the previous bar",
            .host = {.startPpq = 4.0},
            .blocks = 50,
            .slide = 1.0f,
            .levels = {{15, 3}, {0, 1}},
            .expected = {{0, 0, 127, 15}, {5, 196, 30, 0}, {48, 230, 80, 4}},
        },
        {
            .name = "3/4 bar line with positive slide: step 11, steps 12-15 never play",
            .host = {.numerator = 3, .startPpq = 3.0},
            .blocks = 180,
            .slide = 1.0f,
            .levels = {{11, 3}},
            .expected = {{0, 0, 127, 11}, {48, 230, 80, 4}, {123, 417, 127, 11}, {177, 332, 80, 4}},
        },
        {
            .name = "5/4: bar steps 16-19 replay pattern steps 0-3",
            .host = {.numerator = 5},
            .blocks = 390,
            .levels = {{0, 3}},
            .expected = {{0, 0, 127, 0},
                         {43, 34, 80, 4},
                         {129, 102, 80, 12},
                         {172, 136, 127, 0},
                         {215, 170, 127, 0},
                         {258, 204, 80, 4},
                         {344, 272, 80, 12},
                         {387, 306, 127, 0}},
        },
        {
            .name = "6/8: twelve steps per bar",
            .host = {.numerator = 6, .denominator = 8},
            .blocks = 180,
            .levels = {{11, 1}},
            .expected = {{43, 34, 80, 4}, {118, 221, 30, 11}, {172, 136, 80, 4}},
        },
        {
            .name = "loop 4 to 8: step 0 at the loop end, no second trigger after the jump",
            .host = {.startPpq = 7.0, .looping = true, .loopStart = 4.0, .loopEnd = 8.0},
            .blocks = 100,
            .levels = {{0, 3}},
            .expected = {{0, 0, 80, 12}, {43, 34, 127, 0}, {86, 68, 80, 4}},
        },
        {
            .name = "loop 5 to 9 wraps onto step 4",
            .host = {.startPpq = 8.5, .looping = true, .loopStart = 5.0, .loopEnd = 9.0},
            .blocks = 200,
            .expected = {{21, 273, 80, 4}, {107, 341, 80, 12}, {193, 409, 80, 4}},
        },
        {
            .name = "loop end off the grid: step 0 at the loop end itself",
            .host = {.startPpq = 7.0, .looping = true, .loopStart = 4.0, .loopEnd = 7.9},
            .blocks = 90,
            .levels = {{0, 3}},
            .expected = {{0, 0, 80, 12}, {38, 389, 127, 0}, {81, 423, 80, 4}},
        },
        {
            .name = "pre-roll from -1: runs as from 3.0, step 0 once at the crossing of 0",
            .host = {.startPpq = -1.0},
            .blocks = 100,
            .levels = {{0, 3}},
            .expected = {{0, 0, 80, 12}, {43, 34, 127, 0}, {86, 68, 80, 4}},
        },
        {
            .name = "a repeated position continues the previous block",
            .host = {},
            .blocks = 50,
            .adjustPosition =
                [] (int b, Position& p)
            {
                // Block 43 reports block 42's ppq again; step 4 is still expected at block 43,
                // offset 34, as in the steady case.
                if (b == 43)
                    p.ppqPosition = SimulatedHost{}.positionOfBlock (42).ppqPosition;
            },
            .expected = {{43, 34, 80, 4}},
        },
        {
            .name = "enabling during playback plays the step under the position at once",
            .host = {},
            .blocks = 130,
            .disabled = {0, 50},
            .expected = {{50, 0, 80, 4}, {129, 102, 80, 12}},
        },
        {
            .name = "re-enabling within the step that last played does not repeat it",
            .host = {},
            .blocks = 130,
            .disabled = {44, 45},
            .expected = {{43, 34, 80, 4}, {129, 102, 80, 12}},
        },
        {
            .name = "stopped host plays nothing",
            .host = {},
            .blocks = 200,
            .stopped = {0, 200},
        },
        {
            .name = "a stopped block misses its boundary; restarting plays the step at once",
            .host = {},
            .blocks = 50,
            .stopped = {43, 44},
            .expected = {{44, 0, 80, 4}},
        },
        {
            .name = "pattern B",
            .host = {},
            .blocks = 90,
            .pattern = 1,
            .levels = {{8, 3}},
            .expected = {{43, 34, 80, 4}, {86, 68, 127, 8}},
        },
        {
            // 8192 samples are 0.37 quarter notes: one or two boundaries per
            // block. Each plays at its own sample (step 4 at timeline sample
            // 22050, 5 at 27562, 12 at 66150, 13 at 71662).
            .name = "blocks longer than a sixteenth: every step at its own sample",
            .host = {.blockSize = 8192},
            .blocks = 12,
            .levels = {{5, 1}, {13, 1}},
            .expected = {{2, 5666, 80, 4}, {3, 2986, 30, 5}, {8, 614, 80, 12}, {8, 6126, 30, 13}},
        },
        {
            .name = "tempo 0 with a standing position: one step at the start",
            .host = {.bpm = 0.0, .startPpq = 1.0},
            .blocks = 20,
            .expected = {{0, 0, 80, 4}},
        },
        {
            .name = "tempo 0 with a moving position: steps only at jumps, at offset 0",
            .host = {.bpm = 0.0},
            .blocks = 16,
            .adjustPosition = [] (int b, Position& p) { p.ppqPosition = b * 0.25; },
            .expected = {{4, 0, 80, 4}, {12, 0, 80, 12}},
        },
    };

    // Hosts with an unusable time signature are followed as 4/4: each plays
    // the pre-roll case above unchanged.
    const Case preRoll =
        *std::find_if (all.begin(), all.end(), [] (const Case& c) { return c.name.starts_with ("pre-roll"); });
    // Each pair has a zero or negative part. `preRoll` is a copy rather than a reference into
    // `all`, so the `push_back` below, which may reallocate, cannot leave it dangling. `find_if`
    // must find the pre-roll case, or the dereference is invalid.
    for (const auto& [numerator, denominator] : {std::pair{0, 4}, {4, 0}, {-3, -4}})
    {
        // Keeps the pre-roll expected list, since the host still reports 4/4 bar starts for these
        // signatures.
        auto c = preRoll;
        c.name = "time signature " + std::to_string (numerator) + "/" + std::to_string (denominator) + " counts as 4/4";
        c.host.numerator = numerator;
        c.host.denominator = denominator;
        all.push_back (std::move (c));
    }

    return all;
}
} // namespace

TEST (Sequencer, PlaysTheHostTimelineCases)
{
    for (const auto& c : makeCases())
    {
        // Tags any failure with the case name; `EXPECT_EQ` lets the loop go on through every case.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (run (c), c.expected);
    }
}

TEST (Sequencer, StoppedHostPlaysNothingAndKeepsItsStep)
{
    const SimulatedHost host{};
    Sequencer sequencer;
    SequencerRecorder recorder (sequencer);

    int block = 0;
    // Step 5 starts at ppq 1.25, sample 27562.5, in block 53, so after blocks 0–49 the current
    // step is still 4.
    for (; block < 50; ++block) // step 4 has played
        sequencer.process (host.blockSize, host.positionOfBlock (block));

    ASSERT_EQ (sequencer.getCurrentStep(), 4);
    const auto triggersBefore = recorder.triggers.size();

    for (int i = 0; i < 10; ++i)
    {
        // Every iteration repeats the same block's position with the transport stopped, so neither
        // time nor ppq moves.
        auto stopped = host.positionOfBlock (block);
        stopped.isPlaying = false;
        sequencer.process (host.blockSize, stopped);
    }

    EXPECT_FALSE (sequencer.isPlaying());
    EXPECT_EQ (sequencer.getCurrentStep(), 4);
    EXPECT_EQ (recorder.triggers.size(), triggersBefore);

    // A disabled sequencer still follows the transport.
    sequencer.setEnabled (false);
    // The same position, now playing again: the sequencer must note that playback resumed yet emit
    // no trigger while disabled.
    sequencer.process (host.blockSize, host.positionOfBlock (block));
    EXPECT_TRUE (sequencer.isPlaying());
    EXPECT_EQ (recorder.triggers.size(), triggersBefore);
}

TEST (Sequencer, StepsBeyondThePatternAreIgnored)
{
    Sequencer sequencer;
    // Step 16 is one past the last step with the default count of 16; 99 targets pattern 1 far out
    // of range.
    sequencer.setStep (0, 16, 3);
    sequencer.setStep (1, 99, 3);
    sequencer.setStep (0, 3, 1);

    // Walks every pattern and step, so any stray write from the calls above would show.
    for (int p = 0; p < Sequencer::numPatterns; ++p)
        for (int s = 0; s < Sequencer::numSteps; ++s)
            EXPECT_EQ (sequencer.getStep (p, s), p == 0 && s == 3 ? 1 : Sequencer::defaultStepLevel (s))
                << "pattern " << p << " step " << s;
}

namespace
{
// One trigger on the host's timeline: the sample it plays at, its velocity
// and step.
struct TimelineTrigger
{
    // Absolute timeline sample, the block start plus the offset, so results can be compared across
    // block sizes.
    juce::int64 sample = 0;
    int velocity = 0;
    int step = 0;

    bool operator== (const TimelineTrigger&) const = default;
};

// gtest uses this to print mismatching triggers readably.
void PrintTo (const TimelineTrigger& t, std::ostream* os)
{
    *os << "{sample " << t.sample << ", velocity " << t.velocity << ", step " << t.step << "}";
}

// Every step on, each with its own level, so every boundary shows.
std::vector<TimelineTrigger> playTimeline (const SimulatedHost& host, float slide, int blockSize, juce::int64 length)
{
    Sequencer sequencer;
    sequencer.setSampleRate (host.sampleRate);
    sequencer.setSlide (slide);
    for (int s = 0; s < Sequencer::numSteps; ++s)
        sequencer.setStep (0, s, 1 + s % 3);

    struct Recorder : Sequencer::Player
    {
        explicit Recorder (const Sequencer& s)
            : sequencer (s)
        {
        }
        void stepTriggered (int velocity, int offset) noexcept override
        {
            // Reads the step at trigger time, which is the step the sequencer has just moved to.
            triggers.push_back ({blockStart + offset, velocity, sequencer.getCurrentStep()});
        }
        const Sequencer& sequencer;
        juce::int64 blockStart = 0;
        std::vector<TimelineTrigger> triggers;
    } recorder (sequencer);
    sequencer.setPlayer (&recorder);

    // The last block is shortened with `min`, so exactly `length` samples are processed whatever
    // the block size.
    for (juce::int64 at = 0; at < length; at += blockSize)
    {
        recorder.blockStart = at;
        sequencer.process (static_cast<int> (std::min<juce::int64> (blockSize, length - at)), host.positionAt (at));
    }
    // Detaches before the local recorder is destroyed, so the sequencer keeps no pointer to it.
    sequencer.setPlayer (nullptr);
    return recorder.triggers;
}
} // namespace

// A bounce with long blocks holds every clap of a playback with short ones:
// whatever the block size, every step plays at the same timeline sample as
// with blocks of one sample, across tempos, slides, metres, a count-in and a
// loop jump.
TEST (Sequencer, EveryBlockSizePlaysEveryStepAtTheSameSample)
{
    struct Host
    {
        const char* name;
        SimulatedHost host;
    };
    std::vector<Host> hosts;
    // 4 tempos × 3 metres give 12 steady hosts; the count-in and the two loops make 15.
    for (const double bpm : {60.0, 120.0, 174.0, 300.0})
        for (const auto& [numerator, denominator] : {std::pair{4, 4}, {3, 4}, {6, 8}})
            hosts.push_back ({"steady", {.bpm = bpm, .numerator = numerator, .denominator = denominator}});
    hosts.push_back ({"count-in", {.bpm = 174.0, .startPpq = -2.3}});
    hosts.push_back (
        {"loop on the grid", {.bpm = 120.0, .startPpq = 2.0, .looping = true, .loopStart = 4.0, .loopEnd = 7.0}});
    hosts.push_back (
        {"loop off the grid", {.bpm = 174.0, .startPpq = 3.1, .looping = true, .loopStart = 4.3, .loopEnd = 7.9}});

    // 262144 samples; at 60 bpm, with 44100 samples per quarter note, that is about 5.9 quarter
    // notes, roughly 23 sixteenths, the slowest case.
    constexpr juce::int64 length = 4 * 65536;
    for (const auto& [name, host] : hosts)
        for (const float slide : {-1.0f, 0.0f, 1.0f})
        {
            // Blocks of one sample are the reference, since every boundary then falls at the start
            // of its own block.
            const auto reference = playTimeline (host, slide, 1, length);
            // Guards against an empty or near-empty reference, which would make the comparisons
            // below pass trivially.
            ASSERT_GT (reference.size(), 20u);
            // The sizes include sizes that are not powers of two, and 65536 splits the run into
            // just four blocks.
            for (const int blockSize : {32, 512, 4095, 4096, 6001, 8192, 16384, 65536})
                EXPECT_EQ (playTimeline (host, slide, blockSize, length), reference)
                    << name << ", " << host.bpm << " bpm, " << host.numerator << "/" << host.denominator << ", slide "
                    << slide << ", blocks of " << blockSize;
        }
}
