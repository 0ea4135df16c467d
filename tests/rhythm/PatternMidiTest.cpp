/*
 * Checks the Standard MIDI File that PatternMidi writes for one bar. The default pattern is
 * compared with a fixed 88-byte sequence. Other patterns are read back through juce::MidiFile into
 * a flat ReadBack of names, tempo, time signature, notes and end-of-track tick. In every case
 * shown there are 960 ticks per quarter and 240 ticks per step, so step n starts at n × 240 and
 * each note lasts 120 ticks. Patterns are built from defaultPattern with one change, or from the
 * processor's parameter tree through fromParameters.
 */
#include "rhythm/PatternMidi.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
// Copies the block's bytes so gtest can compare and print them element by element.
std::vector<juce::uint8> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return {data, data + block.getSize()};
}

std::vector<juce::uint8> concat (std::initializer_list<std::vector<juce::uint8>> parts)
{
    std::vector<juce::uint8> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

std::vector<juce::uint8> ascii (const char* text) { return {text, text + std::strlen (text)}; }

PatternMidi defaultPattern()
{
    PatternMidi p;
    for (int s = 0; s < 16; ++s)
        p.levels[static_cast<size_t> (s)] = s == 4 || s == 12 ? 2 : 0;
    return p;
}

// A note as read back: tick, on (true) or off, key, velocity.
using Note = std::tuple<int, bool, int, int>;

// What the framework's MIDI reader makes of a file.
struct ReadBack
{
    bool ok = false;
    int format = -1, tracks = 0, ticksPerQuarter = 0;
    juce::String trackName, instrumentName;
    double secondsPerQuarter = 0.0;
    int numerator = 0, denominator = 0;
    std::vector<Note> notes;
    int endOfTrackTick = -1;
};

ReadBack readBack (const juce::MemoryBlock& bytes)
{
    ReadBack r;
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    // Matching note-offs are created, and the file's format number is written to r.format.
    r.ok = file.readFrom (in, true, &r.format);
    r.tracks = file.getNumTracks();
    r.ticksPerQuarter = file.getTimeFormat();
    // Only a single-track file is walked, so getTrack (0) is valid.
    if (!r.ok || r.tracks != 1)
        return r;

    for (const auto* event : *file.getTrack (0))
    {
        const auto& m = event->message;
        // Timestamps stay in ticks because they are never converted to seconds.
        const int tick = juce::roundToInt (m.getTimeStamp());
        if (m.isTrackNameEvent())
            r.trackName = m.getTextFromTextMetaEvent();
        else if (m.isTextMetaEvent() && m.getMetaEventType() == 4)
            r.instrumentName = m.getTextFromTextMetaEvent();
        else if (m.isTempoMetaEvent())
            r.secondsPerQuarter = m.getTempoSecondsPerQuarterNote();
        else if (m.isTimeSignatureMetaEvent())
            m.getTimeSignatureInfo (r.numerator, r.denominator);
        else if (m.isEndOfTrackMetaEvent())
            r.endOfTrackTick = tick;
        else if (m.isNoteOnOrOff())
            r.notes.emplace_back (tick, m.isNoteOn(), m.getNoteNumber(), m.getVelocity());
    }
    return r;
}
} // namespace

TEST (PatternMidi, DefaultPatternIsTheDocumentedEightyEightBytes)
{
    const auto expected = concat ({
        {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x03, 0xC0},
        {0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x42},
        {0x00, 0xFF, 0x03, 0x0D},
        ascii ("OSL Pattern A"),
        {0x00, 0xFF, 0x04, 0x07},
        ascii ("Ostinel"),
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
        {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60},
        {0x87, 0x40, 0x90, 0x3C, 0x50, 0x78, 0x80, 0x3C, 0x50},
        {0x8E, 0x08, 0x90, 0x3C, 0x50, 0x78, 0x80, 0x3C, 0x50},
        {0x88, 0x38, 0xFF, 0x2F, 0x00},
    });
    ASSERT_EQ (expected.size(), 88u);
    EXPECT_EQ (bytesOf (defaultPattern().toFileBytes()), expected);

    // A fresh instance's parameters give the same file.
    OstinelProcessor processor;
    // 120 bpm and 4/4 with default parameters must reproduce the fixed bytes, which ties
    // defaultPattern to the parameters' defaults.
    EXPECT_EQ (bytesOf (PatternMidi::fromParameters (processor.getParameterTree(), 120.0f, 4, 4).toFileBytes()),
               expected);
}

TEST (PatternMidi, EdgeCasesReadBackWithTheExpectedNotes)
{
    struct Case
    {
        const char* name;
        PatternMidi pattern;
        std::vector<Note> notes;
        int endTick;
        // The defaults are what an unchanged pattern reads back as: pattern A, 4/4, and 0.5 s per
        // quarter at 120 bpm.
        juce::String trackName = "OSL Pattern A";
        int numerator = 4, denominator = 4;
        double secondsPerQuarter = 0.5;
    };

    auto with = [] (auto change)
    {
        auto p = defaultPattern();
        change (p);
        return p;
    };

    const std::vector<Case> cases{
        {"no active step", with ([] (PatternMidi& p) { p.levels.fill (0); }), {}, 4080},
        {"slide -120 moves step 0 to the end of the bar",
         with (
             [] (PatternMidi& p)
             {
                 // Slide moves every note by that many ticks: 960 → 840 and 2880 → 2760, while
                 // step 0 at −120 wraps to 3840 − 120 = 3720.
                 p.slide = -120;
                 p.levels[0] = 3;
             }),
         {{840, true, 60, 80},
          {960, false, 60, 80},
          {2760, true, 60, 80},
          {2880, false, 60, 80},
          {3720, true, 60, 127},
          {3840, false, 60, 127}},
         4080},
        {"slide +120",
         with (
             [] (PatternMidi& p)
             {
                 p.slide = 120;
                 // Step 0 at level 1 moves to 120 with velocity 30; levels 1, 2 and 3 give
                 // velocities 30, 80 and 127.
                 p.levels[0] = 1;
             }),
         {{120, true, 60, 30},
          {240, false, 60, 30},
          {1080, true, 60, 80},
          {1200, false, 60, 80},
          {3000, true, 60, 80},
          {3120, false, 60, 80}},
         4080},
        {"3/4 reads twelve steps",
         with (
             [] (PatternMidi& p)
             {
                 p.numerator = 3;
                 // Here numerator × 16 / denominator gives 12 steps, so step 15 lies beyond the
                 // bar and only step 4 sounds. The bar is 2880 ticks and the track ends at 3120.
                 p.levels[15] = 3;
             }),
         {{960, true, 60, 80}, {1080, false, 60, 80}},
         3120,
         "OSL Pattern A",
         3,
         4},
        {"5/4 repeats steps 0-3 as 16-19",
         with (
             [] (PatternMidi& p)
             {
                 p.numerator = 5;
                 // 20 steps: step 1 plays at 240 and again as step 17 at 17 × 240 = 4080. Step 12
                 // is cleared, so only step 4 sounds in between.
                 p.levels[1] = 1;
                 p.levels[12] = 0;
             }),
         {{240, true, 60, 30},
          {360, false, 60, 30},
          {960, true, 60, 80},
          {1080, false, 60, 80},
          {4080, true, 60, 30},
          {4200, false, 60, 30}},
         5040,
         "OSL Pattern A",
         5,
         4},
        {"6/8 has twelve steps",
         with (
             [] (PatternMidi& p)
             {
                 p.numerator = 6;
                 // Six eighths make three quarters, so 12 steps and the same 2880-tick bar as 3/4.
                 p.denominator = 8;
             }),
         {{960, true, 60, 80}, {1080, false, 60, 80}},
         3120,
         "OSL Pattern A",
         6,
         8},
        {"pattern B, Snap",
         with (
             [] (PatternMidi& p)
             {
                 p.pattern = 1;
                 // Pattern 1 renames the track to Pattern B, and sound 3 plays key 65 instead of
                 // 60.
                 p.sound = 3;
             }),
         {{960, true, 65, 80}, {1080, false, 65, 80}, {2880, true, 65, 80}, {3000, false, 65, 80}},
         4080,
         "OSL Pattern B"},
        {"140 bpm",
         with ([] (PatternMidi& p) { p.bpm = 140.0f; }),
         {{960, true, 60, 80}, {1080, false, 60, 80}, {2880, true, 60, 80}, {3000, false, 60, 80}},
         4080,
         "OSL Pattern A",
         4,
         4,
         0.428571},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = readBack (c.pattern.toFileBytes());
        ASSERT_TRUE (r.ok);
        EXPECT_EQ (r.format, 1);
        EXPECT_EQ (r.tracks, 1);
        EXPECT_EQ (r.ticksPerQuarter, 960);
        EXPECT_EQ (r.trackName, c.trackName);
        EXPECT_EQ (r.instrumentName, "Ostinel");
        EXPECT_NEAR (r.secondsPerQuarter, c.secondsPerQuarter, 1e-7);
        EXPECT_EQ (r.numerator, c.numerator);
        EXPECT_EQ (r.denominator, c.denominator);
        EXPECT_EQ (r.notes, c.notes);
        EXPECT_EQ (r.endOfTrackTick, c.endTick);
    }
}

TEST (PatternMidi, TempoBytesAreTruncatedMicrosecondsAndClampedToThreeBytes)
{
    auto tempoBytes = [] (float bpm)
    {
        auto p = defaultPattern();
        p.bpm = bpm;
        const auto bytes = bytesOf (p.toFileBytes());
        // 00 FF 51 03 follows the two name events.
        return std::vector<juce::uint8> (bytes.begin() + 50, bytes.begin() + 57);
    };
    // 60 000 000 / 140 = 428 571.4 µs per quarter, kept as 428 571.
    EXPECT_EQ (tempoBytes (140.0f), (std::vector<juce::uint8>{0x00, 0xFF, 0x51, 0x03, 0x06, 0x8A, 0x1B}));
    // 60 000 000 µs per quarter does not fit; the slowest tempo the event holds does.
    EXPECT_EQ (tempoBytes (1.0f), (std::vector<juce::uint8>{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}));
}

TEST (PatternMidi, UnusableTempoOrTimeSignatureIsTreatedAs120BpmIn44)
{
    const auto reference = bytesOf (defaultPattern().toFileBytes());
    const std::vector<std::tuple<float, int, int>> faulty{
        {0.0f, 4, 4},   {-90.0f, 4, 4}, {std::numeric_limits<float>::quiet_NaN(), 4, 4},
        {120.0f, 4, 0}, {120.0f, 0, 4}, {120.0f, -3, 4},
    };
    // Zero, negative or NaN tempo, a zero denominator or a non-positive numerator must each give
    // exactly the default file.
    for (const auto& [bpm, numerator, denominator] : faulty)
    {
        auto p = defaultPattern();
        p.bpm = bpm;
        p.numerator = numerator;
        p.denominator = denominator;
        EXPECT_EQ (bytesOf (p.toFileBytes()), reference) << bpm << " bpm, " << numerator << "/" << denominator;
    }
}

TEST (PatternMidi, ParametersChooseThePatternSoundAndSlide)
{
    OstinelProcessor processor;
    auto& tree = processor.getParameterTree();
    // Plain values are converted to the normalised 0–1 range the host-facing setter takes.
    auto set = [&tree] (const juce::String& id, float plain)
    {
        auto* param = tree.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    };
    set (ParamIDs::pattern, 1.0f);
    set (ParamIDs::sound, 2.0f);
    set (ParamIDs::slide, -30.0f);
    set ("step_1_4", 0.0f);
    set ("step_1_12", 0.0f);
    set ("step_1_7", 3.0f);
    set ("step_0_9", 1.0f); // pattern A: not exported

    // Tempo and time signature come from the arguments; 7/8 gives 7 × 16 / 8 = 14 steps.
    const auto p = PatternMidi::fromParameters (tree, 96.0f, 7, 8);
    EXPECT_EQ (p.pattern, 1);
    EXPECT_EQ (p.slide, -30);
    EXPECT_EQ (p.stepsPerBar(), 14);
    const auto r = readBack (p.toFileBytes());
    EXPECT_EQ (r.trackName, "OSL Pattern B");
    // Steps 4 and 12 were cleared, so only step 7 remains, at 7 × 240 − 30 = 1650. Sound 2 plays
    // key 64 and level 3 gives velocity 127. The 3360-tick bar ends the track at 3600.
    EXPECT_EQ (r.notes, (std::vector<Note>{{1650, true, 64, 127}, {1770, false, 64, 127}}));
    EXPECT_EQ (r.endOfTrackTick, 3600);
}
