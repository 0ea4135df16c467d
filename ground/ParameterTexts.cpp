#include "ground/ParameterTexts.h"

#include "ground/ParameterIDs.h"
#include "ground/ParameterLaws.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace ParameterTexts
{
namespace
{
template <size_t N>
juce::String listEntry (const std::array<const char*, N>& list, float v)
{
    const int index = juce::jlimit (0, static_cast<int> (N) - 1, static_cast<int> (v));
    return list[static_cast<size_t> (index)];
}

// The item a text names, in any case and with blanks around it; -1 for none.
template <size_t N>
int listIndex (const std::array<const char*, N>& list, const juce::String& text)
{
    const auto trimmed = text.trim();
    for (size_t i = 0; i < N; ++i)
        if (trimmed.equalsIgnoreCase (list[i]))
            return static_cast<int> (i);

    return -1;
}

// The index a list's text names, as a float, or NaN (refused).
template <size_t N>
float listValue (const std::array<const char*, N>& list, const juce::String& text)
{
    const int index = listIndex (list, text);
    return index < 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float> (index);
}

bool isBlank (char c) { return c == ' ' || c == '\t'; }
juce::String textOf (std::string_view v) { return juce::String::fromUTF8 (v.data(), static_cast<int> (v.size())); }
bool isDigit (char c) { return c >= '0' && c <= '9'; }
} // namespace

double readTypedNumber (const juce::String& text, std::initializer_list<std::string_view> units)
{
    constexpr double refused = std::numeric_limits<double>::quiet_NaN();
    const std::string utf8 = text.toStdString();
    const std::string_view all (utf8);
    size_t at = 0;
    const auto skipBlanks = [&]
    {
        while (at < all.size() && isBlank (all[at]))
            ++at;
    };

    skipBlanks();
    const size_t numberStart = at;
    if (at < all.size() && (all[at] == '+' || all[at] == '-'))
        ++at;

    double value = 0.0;
    if (const auto rest = textOf (all.substr (at));
        rest.startsWithIgnoreCase ("infinity") || rest.startsWithIgnoreCase ("inf"))
    {
        value = all[numberStart] == '-' ? -std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::infinity();
        at += rest.startsWithIgnoreCase ("infinity") ? 8u : 3u;
    }
    else
    {
        // Digits with at most one decimal point, at least one digit, then an
        // optional exponent with at least one digit.
        size_t digits = 0;
        bool point = false;
        for (; at < all.size() && (isDigit (all[at]) || (all[at] == '.' && !point)); ++at)
            if (all[at] == '.')
                point = true;
            else
                ++digits;
        if (digits == 0)
            return refused;

        if (at < all.size() && (all[at] == 'e' || all[at] == 'E'))
        {
            ++at;
            if (at < all.size() && (all[at] == '+' || all[at] == '-'))
                ++at;
            const size_t exponentStart = at;
            while (at < all.size() && isDigit (all[at]))
                ++at;
            if (at == exponentStart)
                return refused;
        }
        value = readNumber (textOf (all.substr (numberStart, at - numberStart)));
    }

    skipBlanks();
    const auto unit = textOf (all.substr (at)).trimEnd();
    if (unit.isNotEmpty() && std::none_of (units.begin(), units.end(),
                                           [&] (std::string_view u) { return unit.equalsIgnoreCase (textOf (u)); }))
        return refused;

    return std::isnan (value) ? refused : value;
}

int roundHalfAway (double x) { return static_cast<int> (std::lround (x)); }

double readNumber (const juce::String& text)
{
    // The framework reads characters, and a text may spell one in more bytes
    // than it needs (an overlong "7" is two bytes). Every position below is a
    // byte offset into this one copy, re-encoded in the shortest form, which
    // is also the text that is sliced.
    const juce::String canonical (text.toUTF32());
    const std::string_view all (canonical.toRawUTF8());
    const auto offset = [&] (juce::CharPointer_UTF8 q)
    { return std::min (all.size(), static_cast<size_t> (q.getAddress() - all.data())); };

    // Follow the framework's reader to the exponent: blanks, a sign, digits
    // with at most one decimal point, then "e" or "E", a sign and digits.
    auto p = canonical.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;

    bool point = false;
    while (p.isDigit() || (*p == '.' && !point))
        if (p.getAndAdvance() == '.')
            point = true;

    if (*p != 'e' && *p != 'E')
        return canonical.getDoubleValue();

    ++p;
    if (*p == '-' || *p == '+')
        ++p;
    while (*p == '0')
        ++p;

    const auto digitsStart = p;
    while (p.isDigit())
        ++p;

    constexpr int maxExponentDigits = 9;
    if (p - digitsStart <= maxExponentDigits)
        return canonical.getDoubleValue();

    std::string shortened (all.substr (0, offset (digitsStart)));
    shortened.append (maxExponentDigits, '9');
    shortened.append (all.substr (offset (p)));
    return juce::String::fromUTF8 (shortened.data(), static_cast<int> (shortened.size())).getDoubleValue();
}

juce::String percentToText (float v) { return juce::String (roundHalfAway (v * 100.0f)) + "%"; }

float textToPercent (const juce::String& text) { return static_cast<float> (readTypedNumber (text, {"%"}) / 100.0); }

juce::String wholeNumberToText (float v) { return juce::String (static_cast<int> (v)); }

juce::String pitchToText (float v)
{
    if (v > -0.01f && v < 0.0f)
        v = 0.0f;

    const int hundredths = roundHalfAway (v * 100.0f);
    auto text = juce::String (std::abs (hundredths) / 100);
    const int fraction = std::abs (hundredths) % 100;

    if (fraction != 0)
    {
        text << "." << juce::String (fraction).paddedLeft ('0', 2);
        text = text.trimCharactersAtEnd ("0");
    }

    if (hundredths > 0)
        return "+" + text;
    if (hundredths < 0)
        return "-" + text;
    return text;
}

juce::String decibelsToText (float v)
{
    // The output gain against the gain at the default travel. Float
    // arithmetic keeps the default at exactly 0.00 dB.
    const float db = 20.0f * std::log10 (outputGainFor (v) / outputGainFor (defaultVolume));
    if (!std::isfinite (db))
        return "-inf dB";
    // Rounded first, so that no "-0.00" or "+0.00" appears near the default.
    const int hundredths = roundHalfAway (static_cast<double> (db) * 100.0);
    const char* const sign = hundredths > 0 ? "+" : hundredths < 0 ? "-" : "";
    // The sign is joined outside the format: the framework formats with the
    // wide printf, whose %s reads a wide string on Windows.
    return sign + juce::String::formatted ("%d.%02d dB", std::abs (hundredths) / 100, std::abs (hundredths) % 100);
}

float textToDecibels (const juce::String& text)
{
    // Text that is no number gives NaN, which keeps the current value. The
    // gain follows the square of the travel: the travel moves by the square
    // root of the gain's ratio.
    const float db = static_cast<float> (readTypedNumber (text, {"dB"}));
    return defaultVolume * std::pow (10.0f, db / 40.0f);
}

juce::String ticksToText (float v)
{
    const int ticks = roundHalfAway (v);
    return (ticks > 0 ? "+" : "") + juce::String (ticks) + " Ticks";
}

float textToTicks (const juce::String& text) { return static_cast<float> (readTypedNumber (text, {"Ticks", "Tick"})); }

juce::String secondsToText (float v)
{
    return juce::String::formatted ("%.2f s", static_cast<double> (decaySecondsFor (v)));
}

float textToSeconds (const juce::String& text)
{
    const auto seconds = static_cast<float> (readTypedNumber (text, {"s"}));
    if (std::isnan (seconds))
        return seconds;

    // Below the shortest decay of 0.10 s the knob sits at its minimum.
    if (seconds <= 0.1f)
        return 0.0f;

    // The inverse of decaySecondsFor (2.2135944 is the square root of 4.9).
    return std::sqrt (seconds - 0.1f) / 2.2135944f;
}

juce::String micChoiceToText (float v) { return micNames[v < 0.5f ? 0 : 1]; }

float textToMicChoice (const juce::String& text) { return listValue (micNames, text); }

juce::String clapTypeToText (float v) { return listEntry (clapTypeNames, v); }

float textToClapType (const juce::String& text) { return listValue (clapTypeNames, text); }

juce::String onOffToText (float v) { return offOnNames[v < 0.5f ? 0 : 1]; }

float textToOnOff (const juce::String& text) { return listValue (offOnNames, text); }

juce::String patternToText (float v) { return patternNames[v == 0.0f ? 0 : 1]; }

float textToPattern (const juce::String& text) { return listValue (patternNames, text); }

juce::String accentToText (float v) { return listEntry (accentNames, v); }

float textToAccent (const juce::String& text) { return listValue (accentNames, text); }

float textToNumber (const juce::String& text) { return static_cast<float> (readTypedNumber (text)); }

float textToSemitones (const juce::String& text) { return static_cast<float> (readTypedNumber (text, {"st"})); }
} // namespace ParameterTexts
