/*
 * Checks the plug-in's parameter set as the processor builds it: the order, ranges, defaults and
 * texts of the 19 main parameters and the 32 step parameters, how typed text is parsed, and how a
 * change reaches the processor's settings and sequencer. Each test gets a fresh OstinelProcessor
 * from the fixture, whose helpers convert plain values to normalised ones and set them the way a
 * host does. Some derived values are only recomputed by settings.update() or prepareToPlay, so
 * tests call those between setting a parameter and reading the result.
 */
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One row of the expected table: range start, end, interval and default are in plain units, and an
// interval of 0 means the range is continuous.
struct Expected
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    bool discrete, automatable;
    const char* defaultText;
};

// Rows are in the order the processor creates the parameters, which is the order a host sees at
// indices 0 to 18.
const Expected mainParameters[]{
    {"close_mic_balance", "Close Mic Type", 0, 1, 1, 0, true, true, "Condenser"},
    {"ambience_level", "Mic Balance", 0, 1, 0, 0.5f, false, true, "50%"},
    {"slop", "Looseness", 0, 1, 0, 0.3f, false, true, "30%"},
    {"spread", "Spread", 0, 1, 0, 0.75f, false, true, "75%"},
    {"clappers", "Clappers", 1, 8, 1, 4, true, true, "4"},
    {"sound", "Clap Type", 0, 3, 1, 0, true, true, "Basic"},
    {"auto_rhythm", "Auto-Rhythm", 0, 1, 1, 1, true, true, "On"},
    {"auto_velocity", "Strength", 0, 1.5f, 0, 1, false, true, "100%"},
    {"tilt", "Tilt EQ", -1, 1, 0, 0, false, true, "0%"},
    {"echo_level", "Echo Level", 0, 1, 0, 0, false, true, "0%"},
    {"pitch", "Pitch", -7, 7, 0.01f, 0, false, true, "0"},
    {"volume", "Volume", 0, 1, 0, 0.7f, false, true, "0.00 dB"},
    {"mid_gain", "Presence", 0, 1, 0.01f, 0, false, true, "0%"},
    {"slide", "Slide", -120, 120, 1, 0, false, true, "0 Ticks"},
    {"comp", "Compression", 0, 1, 0, 0.33f, false, true, "33%"},
    {"pan", "Pan", -1, 1, 0, 0, false, true, "0%"},
    {"pattern", "Pattern", 0, 1, 1, 0, true, true, "A"},
    {"accent", "Accent Level", 0, 2, 1, 1, true, false, "Mid"},
    {"decay", "Echo Decay", 0, 1, 0, 1, false, true, "5.00 s"},
};

class ParameterSet : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Sets a parameter the way a host does (normalised, notifying listeners).
    void set (const char* id, float plainValue)
    {
        auto& p = param (id);
        // convertTo0to1 limits the result to the range, so a plain value beyond it lands on the
        // nearest end; for example, a pitch of -12 becomes -7.
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    float plain (const char* id)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    OstinelProcessor processor;
};
} // namespace

TEST_F (ParameterSet, HostSeesTheParametersInCreationOrder)
{
    const auto& params = processor.getParameters();
    // Exactly 51 parameters: the 19 main ones, then 2 patterns of 16 steps. Nothing else is added
    // here, unlike in a VST3 host, where the client appends its own.
    ASSERT_EQ (params.size(), 51);

    for (int i = 0; i < 19; ++i)
    {
        const auto& e = mainParameters[i];
        auto* p = dynamic_cast<juce::AudioProcessorValueTreeState::Parameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), e.name);
        EXPECT_EQ (p->range.start, e.start);
        EXPECT_EQ (p->range.end, e.end);
        EXPECT_EQ (p->range.interval, e.interval);
        EXPECT_EQ (p->range.skew, 1.0f);
        // The default is compared in plain units, after converting the normalised default back.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_EQ (p->isDiscrete(), e.discrete);
        EXPECT_EQ (p->isAutomatable(), e.automatable);
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isBoolean());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }

    for (int pattern = 0; pattern < 2; ++pattern)
        for (int step = 0; step < 16; ++step)
        {
            // For example, pattern 1 step 0 is at index 35.
            auto* p = dynamic_cast<juce::AudioProcessorValueTreeState::Parameter*> (params[19 + pattern * 16 + step]);
            ASSERT_NE (p, nullptr);
            const auto id = "step_" + juce::String (pattern) + "_" + juce::String (step);
            SCOPED_TRACE (id);
            EXPECT_EQ (p->getParameterID(), id);
            // Names count steps from 1 and patterns as A and B, so step_1_15 is named "Step B16".
            const auto name = "Step " + juce::String (pattern == 0 ? "A" : "B") + juce::String (step + 1);
            EXPECT_EQ (p->getName (100), name);
            EXPECT_EQ (p->getLabel(), name);
            // Each step holds a whole number from 0 to 3; only the end and the interval are
            // checked.
            EXPECT_EQ (p->range.end, 3.0f);
            EXPECT_EQ (p->range.interval, 1.0f);
            EXPECT_TRUE (p->isDiscrete());
            EXPECT_FALSE (p->isAutomatable());
            EXPECT_EQ (p->getCurrentValueAsText(), step == 4 || step == 12 ? "2" : "0");
        }
}

TEST_F (ParameterSet, TextEntryThroughTheParameters)
{
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shownAfter;
    };

    // A refused text keeps what the parameter showed before it.
    const Case cases[]{
        {"volume", "0.00 dB", "0.00 dB"},
        {"volume", "-100 dB", "-100.00 dB"},
        {"volume", "+50 dB", "+6.20 dB"}, // clamps at the top
        {"volume", "-6", "-6.00 dB"},
        {"close_mic_balance", "Ribbon", "Ribbon"},
        {"close_mic_balance", "condenser", "Condenser"},
        {"sound", "Soft", "Soft"},
        {"sound", "Nonsense", "Soft"},
        {"sound", "0", "Soft"},
        {"sound", "snap", "Snap"},
        {"accent", "Nonsense", "Mid"},
        {"accent", "HARD", "Hard"},
        {"auto_rhythm", "Whatever", "On"},
        {"auto_rhythm", "Off", "Off"},
        {"auto_rhythm", "0", "Off"},
        {"pattern", "Z", "A"},
        {"pattern", "b", "B"},
        {"spread", "50", "50%"},
        {"spread", "25%", "25%"},
        {"spread", "5x", "25%"},
        {"slide", "+12 Ticks", "+12 Ticks"},
        {"slide", "no number", "+12 Ticks"},
        {"slide", "500 Ticks", "+120 Ticks"},
        {"decay", "1.33 s", "1.33 s"},
        {"decay", "slow", "1.33 s"},
        {"decay", "0.01 s", "0.10 s"},
        {"pitch", "0.5", "+0.5"},
        {"pitch", "-2 st", "-2"},
        {"pitch", "-99", "-7"},
        {"clappers", "6", "6"},
        {"clappers", "nan", "6"},
        {"clappers", "4x", "6"},
        {"spread", "NaN%", "25%"},
        {"volume", "-3.00 dB", "-3.00 dB"},
        {"volume", "nan dB", "-3.00 dB"}, // once read as silence
        {"step_1_15", "3", "3"},
        {"step_1_15", "Hard", "3"},
    };

    // The cases run in order on the same processor, so a refused text is checked against the value
    // left by the case above it. For example, "Nonsense" for sound keeps the "Soft" set just
    // before.
    for (const auto& c : cases)
    {
        auto& p = param (c.id);
        p.setValueNotifyingHost (p.getValueForText (c.typed));
        EXPECT_EQ (p.getCurrentValueAsText(), c.shownAfter) << c.id << " <- '" << c.typed << "'";
    }
}

TEST_F (ParameterSet, GarbageTextNeverProducesAnInvalidValue)
{
    // A fixed seed makes the random texts the same on every run.
    juce::Random random (1234);
    const char* samples[]{"",        " ",           "%",    "dB",    "s",      "Ticks", "nan",
                          "-nan",    "inf",         "-inf", "1e999", "-1e999", "0x1p3", "\xff\xfe",
                          "  12abc", "Ticks Ticks", "--5",  "+-",    "1.5.5",  "NaN dB"};
    // Exponents too long for the framework's number reader.
    const char* longExponents[]{"1e99999999999", "-9e-77777777777 dB", "-777e07777777777777777 Ticks"};

    for (auto* p : processor.getParameters())
    {
        // Each parameter gets the fixed samples plus 50 random texts. The generator keeps running
        // across parameters, so each parameter gets different random texts.
        std::vector<juce::String> texts (std::begin (samples), std::end (samples));
        texts.insert (texts.end(), std::begin (longExponents), std::end (longExponents));
        for (int i = 0; i < 50; ++i)
        {
            juce::String s;
            // Each text has 0 to 11 characters, each from 1 up to 0x2FE, because nextInt with a
            // range excludes its end; a zero character is never produced.
            for (int n = random.nextInt (12); --n >= 0;)
                s += juce::String::charToString (static_cast<juce::juce_wchar> (random.nextInt ({1, 0x2FF})));
            texts.push_back (s);
        }

        for (const auto& text : texts)
        {
            const float v = p->getValueForText (text);
            // Whatever the text, the normalised result must be finite and within 0 to 1.
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f)
                << p->getName (64) << " '" << text << "' -> " << v;
        }
    }
}

TEST_F (ParameterSet, ChangesReachSettingsAndSequencer)
{
    auto& settings = processor.getSettings();
    auto& sequencer = processor.getSequencer();

    // The mapping runs the other way: plain 1 gives close mic index 0, and plain 0 gives index 1.
    set ("close_mic_balance", 1.0f);
    EXPECT_EQ (settings.getCloseMicIndex(), 0);
    set ("close_mic_balance", 0.0f);
    EXPECT_EQ (settings.getCloseMicIndex(), 1);

    set ("ambience_level", 0.0f);
    // The gains are only derived in update, so it runs before they are read; looseness below is
    // read back without it.
    settings.update();
    EXPECT_FLOAT_EQ (settings.getCloseGain(), 1.0f);
    EXPECT_FLOAT_EQ (settings.getRoomGain(), 0.0f);

    set ("slop", 0.8f);
    EXPECT_FLOAT_EQ (settings.getLooseness(), 0.8f);

    set ("clappers", 1.0f);
    set ("spread", 0.0f);
    set ("pan", 1.0f);
    EXPECT_EQ (settings.getClapperCount(), 1);
    EXPECT_FLOAT_EQ (settings.getSpread(), 0.0f);
    EXPECT_FLOAT_EQ (settings.getPan(), 1.0f);
    // With one clapper, no spread and pan at 1, the single slot sits at position 1 once update has
    // run.
    settings.update();
    EXPECT_FLOAT_EQ (settings.getSlotPosition (0), 1.0f);

    set ("sound", 3.0f);
    EXPECT_EQ (settings.getSoundIndex(), 3);

    set ("auto_rhythm", 0.0f);
    EXPECT_FALSE (sequencer.isEnabled());
    set ("auto_rhythm", 1.0f);
    EXPECT_TRUE (sequencer.isEnabled());

    set ("auto_velocity", 1.5f);
    EXPECT_FLOAT_EQ (settings.getVelocityScale(), 1.5f);
    set ("tilt", -0.5f);
    EXPECT_FLOAT_EQ (settings.getTilt(), -0.5f);
    set ("echo_level", 0.5f);
    EXPECT_FLOAT_EQ (settings.getEchoGain(), 0.125f);
    set ("mid_gain", 0.25f);
    EXPECT_FLOAT_EQ (settings.getPresence(), 0.25f);
    set ("comp", 0.0f);
    EXPECT_FLOAT_EQ (settings.getCompression(), 0.0f);

    set ("slide", -60.0f);
    // Slide is set in ticks, but the sequencer holds it as a fraction: -60 gives -0.5, so 120
    // ticks make 1.
    EXPECT_FLOAT_EQ (sequencer.getSlide(), -0.5f);
    set ("pattern", 1.0f);
    EXPECT_EQ (sequencer.getPattern(), 1);

    // A decay of 0.5 gives 1.325 s with a curve of 0.5. At 0.3 the time is 0.541 s and the curve
    // is 0.3 × 0.541 + 0.2 ≈ 0.362.
    set ("decay", 0.5f);
    EXPECT_FLOAT_EQ (settings.getDecayTime(), 1.325f);
    EXPECT_FLOAT_EQ (settings.getDecayCurve(), 0.5f);
    set ("decay", 0.3f);
    EXPECT_NEAR (settings.getDecayTime(), 0.541f, 1e-5f);
    EXPECT_NEAR (settings.getDecayCurve(), 0.3f * 0.541f + 0.2f, 1e-5f);
    // The step is per sample at 44100 Hz, since this test never calls prepareToPlay: 1 / (0.541 ×
    // 44100) ≈ 4.19e-5.
    EXPECT_NEAR (settings.getDecayStep(), 1.0f / (0.541f * 44100.0f), 1e-9f);
    set ("decay", 1.0f);
    // At the top of its range the decay step is exactly 0.
    EXPECT_EQ (settings.getDecayStep(), 0.0f);

    set ("step_0_0", 3.0f);
    set ("step_1_15", 1.0f);
    set ("step_0_4", 0.0f);
    EXPECT_EQ (sequencer.getStep (0, 0), 3);
    EXPECT_EQ (sequencer.getStep (1, 15), 1);
    EXPECT_EQ (sequencer.getStep (0, 4), 0);
    // step_1_4 was never set, so it keeps its default of 2.
    EXPECT_EQ (sequencer.getStep (1, 4), 2);
}

TEST_F (ParameterSet, PitchAndWheelSetThePlaybackRate)
{
    auto& settings = processor.getSettings();
    EXPECT_EQ (settings.getPlaybackRate(), 1.0f);

    set ("pitch", 7.0f);
    // The rate is 2 to the power of semitones / 12, so 7 gives about 1.498.
    EXPECT_FLOAT_EQ (settings.getPlaybackRate(), std::pow (2.0f, 7.0f / 12.0f));
    set ("pitch", -12.0f); // clamped by the range to -7
    EXPECT_FLOAT_EQ (settings.getPlaybackRate(), std::pow (2.0f, -7.0f / 12.0f));
    set ("pitch", 0.0f);
    EXPECT_EQ (settings.getPlaybackRate(), 1.0f);
}

TEST_F (ParameterSet, VolumeSetsTheOutputGainTarget)
{
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (processor.getOutputGain(), 0.7f); // what the default volume gives

    set ("volume", 1.0f);
    processor.prepareToPlay (44100.0, 512); // the current value jumps to the target
    // Volume 1 gives 1 / 0.7 ≈ 1.4286, while the default 0.7 gives 0.7.
    EXPECT_NEAR (processor.getOutputGain(), 1.0f / 0.7f, 1e-5f);

    set ("volume", 0.7f);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_NEAR (processor.getOutputGain(), 0.7f, 1e-6f);
}
