#include "ground/ParameterTexts.h"
#include "plugin/OstinelProcessor.h"
#include "plugin/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace T = ParameterTexts;

TEST (ParameterTexts, ValueToText)
{
    struct Case
    {
        juce::String (*format) (float);
        float value;
        const char* expected;
    };

    const Case cases[]{
        {T::percentToText, 0.3f, "30%"},
        {T::percentToText, -1.0f, "-100%"},
        {T::percentToText, 1.5f, "150%"},
        {T::percentToText, 0.0f, "0%"},
        {T::percentToText, 0.005f, "1%"}, // halves round away from zero
        {T::percentToText, -0.005f, "-1%"},
        {T::wholeNumberToText, 4.0f, "4"},
        {T::wholeNumberToText, 7.9f, "7"},
        {T::pitchToText, 0.0f, "0"},
        {T::pitchToText, -0.005f, "0"}, // never "-0"
        {T::pitchToText, -0.0099f, "0"},
        {T::pitchToText, 0.5f, "+0.5"},
        {T::pitchToText, 1.5f, "+1.5"},
        {T::pitchToText, -3.25f, "-3.25"},
        {T::pitchToText, 7.0f, "+7"},
        {T::pitchToText, -7.0f, "-7"},
        {T::pitchToText, -0.01f, "-0.01"},
        {T::pitchToText, 0.1f, "+0.1"},
        {T::decibelsToText, 0.7f, "0.00 dB"},
        {T::decibelsToText, 1.0f, "+6.20 dB"},
        {T::decibelsToText, 0.35f, "-12.04 dB"},
        {T::decibelsToText, 0.69999f, "0.00 dB"}, // never "-0.00"
        {T::decibelsToText, 0.0f, "-inf dB"},
        {T::ticksToText, 12.0f, "+12 Ticks"},
        {T::ticksToText, -5.0f, "-5 Ticks"},
        {T::ticksToText, 0.0f, "0 Ticks"},
        {T::secondsToText, 1.0f, "5.00 s"},
        {T::secondsToText, 0.0f, "0.10 s"},
        {T::secondsToText, 0.5f, "1.33 s"},
        {T::micChoiceToText, 0.0f, "Condenser"},
        {T::micChoiceToText, 0.49f, "Condenser"},
        {T::micChoiceToText, 1.0f, "Ribbon"},
        {T::clapTypeToText, 0.0f, "Basic"},
        {T::clapTypeToText, 1.0f, "Bright"},
        {T::clapTypeToText, 2.0f, "Soft"},
        {T::clapTypeToText, 3.0f, "Snap"},
        {T::onOffToText, 0.0f, "Off"},
        {T::onOffToText, 1.0f, "On"},
        {T::patternToText, 0.0f, "A"},
        {T::patternToText, 1.0f, "B"},
        {T::accentToText, 0.0f, "Soft"},
        {T::accentToText, 1.0f, "Mid"},
        {T::accentToText, 2.0f, "Hard"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.expected)) << "value " << c.value;
}

// The framework's own reader overflows an int on long exponents; the result
// must be what it means, and every other text must read exactly as it does.
TEST (ParameterTexts, NumbersReadLikeTheFrameworkWithoutItsOverflow)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case longExponents[]{
        {"1e99999999999", inf},
        {"-2.5E+77777777777777 Ticks", -inf},
        {"5e-99999999999%", 0.0},
        {" \t3e000000000000000000001", 30.0}, // leading zeros do not count
        {"7.e0000000000999999999999", inf},
    };
    for (const auto& c : longExponents)
        EXPECT_EQ (T::readNumber (c.text), c.expected) << c.text;

    // The last ones are where a correctly rounding reader (std::from_chars)
    // parts from the framework: zero with a long exponent reads as infinity,
    // subnormals as zero, and digits beyond the eighteenth are dropped.
    for (const char* text : {"", "abc", "  2.5e3", "-0.25", "1.5.5e2", "e99999999999", "12e", "3e+", "+-4", "1e308",
                             "1e-400", "inf dB", "-Infinity", "0x1p3", ".5e1x", "0e999999", "5e-324",
                             "0.0000000000000000001234", "9007199254740993.00000000000000000001"})
        EXPECT_EQ (T::readNumber (text), juce::String (text).getDoubleValue()) << text;
    EXPECT_TRUE (std::isnan (T::readNumber ("nan")));
}

// Overlong UTF-8 spells a character in more bytes than it needs. The text
// was once measured in characters and sliced in bytes, so such a text with a
// long exponent sliced past its end and threw out of the host's call.
TEST (ParameterTexts, OverlongCharactersBeforeALongExponentReadSafely)
{
    const auto fromBytes = [] (const char* bytes)
    { return juce::String::fromUTF8 (bytes, static_cast<int> (std::strlen (bytes))); };

    // C0 8C is an overlong form feed (a blank), C0 AD an overlong '-', C0 B0 an overlong '0'.
    const juce::String fuzzed = fromBytes ("\xc0\x8c\xc0\x8c\xc0\x8c\xc0\x8c-71e777777577");
    EXPECT_EQ (T::readNumber (fuzzed), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (T::readNumber (fromBytes ("-77e-\xc0\xb0\xc0\xb0"
                                         "703370333333332332")),
               0.0);
    EXPECT_EQ (T::readNumber (fromBytes ("\xc0\xad"
                                         "2e1")),
               -20.0);

    OstinelProcessor processor;
    for (auto* param : processor.getParameters())
    {
        const float v = param->getValueForText (fuzzed);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << param->getName (64);
    }
}

// Typed text means what it says: a number with the unit the parameter shows
// (optional, any case, blanks free) or a choice's own word (any case).
// Anything else is refused (NaN), which keeps the parameter's current value.
TEST (ParameterTexts, TypedTextIsReadAsItSaysOrRefused)
{
    const float refused = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* kind;
        float (*read) (const juce::String&);
        const char* text;
        float expected;
    };

    const Case cases[]{
        {"percent", T::textToPercent, "50%", 0.5f},
        {"percent", T::textToPercent, "50", 0.5f}, // the sign may be left out
        {"percent", T::textToPercent, "  -30 % ", -0.3f},
        {"percent", T::textToPercent, "1e2%", 1.0f},
        {"percent", T::textToPercent, "abc", refused},
        {"percent", T::textToPercent, "", refused},
        {"percent", T::textToPercent, "%", refused},
        {"percent", T::textToPercent, "50x", refused},
        {"percent", T::textToPercent, "50 dB", refused},
        {"percent", T::textToPercent, "1.2.3", refused},
        {"percent", T::textToPercent, "nan%", refused},
        {"decibels", T::textToDecibels, "0.00 dB", 0.7f},
        {"decibels", T::textToDecibels, "0", 0.7f},
        {"decibels", T::textToDecibels, "-6", 0.7f * std::pow (10.0f, -6.0f / 40.0f)},
        {"decibels", T::textToDecibels, "-12.5DB", 0.7f * std::pow (10.0f, -12.5f / 40.0f)},
        {"decibels", T::textToDecibels, "-inf dB", 0.0f},
        {"decibels", T::textToDecibels, "garbage", refused},
        {"decibels", T::textToDecibels, "x9", refused},
        {"decibels", T::textToDecibels, "-6 d", refused},
        {"seconds", T::textToSeconds, "5.00 s", 1.0f},
        {"seconds", T::textToSeconds, "5", 1.0f},
        {"seconds", T::textToSeconds, "0.05 S", 0.0f}, // below the shortest decay
        {"seconds", T::textToSeconds, "-3 s", 0.0f},
        {"seconds", T::textToSeconds, "slow", refused},
        {"seconds", T::textToSeconds, "5 ms", refused},
        {"ticks", T::textToTicks, "+12 Ticks", 12.0f},
        {"ticks", T::textToTicks, "-1 tick", -1.0f},
        {"ticks", T::textToTicks, "7", 7.0f},
        {"ticks", T::textToTicks, "Ticks", refused},
        {"ticks", T::textToTicks, "nan Ticks", refused},
        {"semitones", T::textToSemitones, "+0.5", 0.5f},
        {"semitones", T::textToSemitones, "-2 st", -2.0f},
        {"semitones", T::textToSemitones, "2 semitones", refused},
        {"number", T::textToNumber, "6", 6.0f},
        {"number", T::textToNumber, " 3 ", 3.0f},
        {"number", T::textToNumber, "4x", refused},
        {"number", T::textToNumber, "1e", refused},
        {"number", T::textToNumber, "--5", refused},
        {"number", T::textToNumber, "nan", refused},
        {"choice", T::textToMicChoice, "Ribbon", 1.0f},
        {"choice", T::textToMicChoice, "condenser", 0.0f},
        {"choice", T::textToMicChoice, "1", refused},
        {"choice", T::textToClapType, "Basic", 0.0f},
        {"choice", T::textToClapType, " SNAP ", 3.0f},
        {"choice", T::textToClapType, "0", refused},
        {"choice", T::textToClapType, "Clap", refused},
        {"choice", T::textToOnOff, "off", 0.0f},
        {"choice", T::textToOnOff, "On", 1.0f},
        {"choice", T::textToOnOff, "0", refused},
        {"choice", T::textToOnOff, "", refused},
        {"choice", T::textToPattern, "a", 0.0f},
        {"choice", T::textToPattern, "B", 1.0f},
        {"choice", T::textToPattern, "0", refused},
        {"choice", T::textToAccent, "hard", 2.0f},
        {"choice", T::textToAccent, "Mid", 1.0f},
        {"choice", T::textToAccent, "2", refused},
        {"choice", T::textToAccent, "Loud", refused},
    };

    for (const auto& c : cases)
    {
        const float value = c.read (c.text);
        if (std::isnan (c.expected))
            EXPECT_TRUE (std::isnan (value)) << c.kind << " '" << c.text << "' read as " << value;
        else
            EXPECT_NEAR (value, c.expected, 1e-5f) << c.kind << " '" << c.text << "'";
    }

    EXPECT_NEAR (T::textToDecibels ("+6.20 dB"), 1.0f, 1e-3f);
    EXPECT_EQ (T::textToDecibels ("1e999 dB"), std::numeric_limits<float>::infinity()); // the range clamps it
}

// The volume's text names the output gain the engine applies, against the
// gain at the default: a typed level lands on that gain, and a shown level is
// the gain's.
TEST (ParameterTexts, VolumeTextsAreTheOutputGainInDecibels)
{
    const auto decibelsOfGain = [] (float travel)
    { return 20.0f * std::log10 (outputGainFor (travel) / outputGainFor (defaultVolume)); };

    for (const float db : {-40.0f, -12.0f, -6.0f, -1.5f, 0.0f, 3.0f, 6.0f})
        EXPECT_NEAR (decibelsOfGain (T::textToDecibels (juce::String (db) + " dB")), db, 1e-3f) << db;

    for (const float travel : {0.05f, 0.35f, 0.5f, 0.7f, 0.9f, 1.0f})
        EXPECT_NEAR (T::decibelsToText (travel).getFloatValue(), decibelsOfGain (travel), 0.005f) << travel;
}

TEST (ParameterTexts, TextRoundTripsThroughValue)
{
    for (float v = 0.0f; v <= 1.0f; v += 0.05f)
    {
        EXPECT_NEAR (T::textToDecibels (T::decibelsToText (juce::jmax (v, 0.01f))), juce::jmax (v, 0.01f), 2e-3f);
        EXPECT_NEAR (T::textToSeconds (T::secondsToText (v)), v, 5e-3f);
        EXPECT_NEAR (T::textToPercent (T::percentToText (v)), v, 5e-3f);
    }
}
