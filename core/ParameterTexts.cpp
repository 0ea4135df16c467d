#include "core/ParameterTexts.h"

#include "core/ParameterIDs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ParameterTexts
{
namespace
{
// Reads a leading decimal number the way the C library does. Returns false
// when the text holds no number or the number is not finite, so that callers
// can keep the current value instead of aborting.
bool readLeadingFloat (const juce::String& text, float& result)
{
    const auto utf8 = text.toStdString();
    const char* begin = utf8.c_str();
    char* end = nullptr;
    const float value = std::strtof (begin, &end);

    if (end == begin || !std::isfinite (value))
        return false;

    result = value;
    return true;
}

juce::String textBefore (const juce::String& text, const char* marker)
{
    const int index = text.indexOf (marker);
    return index < 0 ? text : text.substring (0, index);
}

template <size_t N>
juce::String listEntry (const std::array<const char*, N>& list, float v)
{
    const int index = juce::jlimit (0, static_cast<int> (N) - 1, static_cast<int> (v));
    return list[static_cast<size_t> (index)];
}

template <size_t N>
int listIndex (const std::array<const char*, N>& list, const juce::String& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == list[i])
            return static_cast<int> (i);

    return -1;
}
} // namespace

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

float textToPercent (const juce::String& text)
{
    // The last character is taken to be the "%" sign, whatever it is.
    return static_cast<float> (readNumber (text.dropLastCharacters (1))) / 100.0f;
}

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
    // Float arithmetic keeps the default 0.7 at exactly 0.00 dB.
    const float ratio = v / 0.7f;
    const float db = 20.0f * std::log10 (ratio * ratio * ratio);
    return juce::String::formatted ("%.2f dB", static_cast<double> (db));
}

float textToDecibels (const juce::String& text)
{
    const float db = static_cast<float> (readNumber (text.dropLastCharacters (2)));
    // Text that is no number gives NaN, which keeps the current value.
    return 0.7f * std::pow (std::pow (10.0f, db / 20.0f), 0.33333334f);
}

juce::String ticksToText (float v)
{
    const int ticks = roundHalfAway (v);
    return (ticks > 0 ? "+" : "") + juce::String (ticks) + " Ticks";
}

float textToTicks (const juce::String& text, float currentValue)
{
    float ticks = 0.0f;
    return readLeadingFloat (textBefore (text, "Ticks"), ticks) ? ticks : currentValue;
}

juce::String secondsToText (float v)
{
    return juce::String::formatted ("%.2f s", static_cast<double> (4.9f * v * v + 0.1f));
}

float textToSeconds (const juce::String& text, float currentValue)
{
    float seconds = 0.0f;
    if (!readLeadingFloat (textBefore (text, "s"), seconds))
        return currentValue;

    // Below the shortest decay of 0.10 s the knob sits at its minimum.
    if (seconds <= 0.1f)
        return 0.0f;

    return std::sqrt (seconds - 0.1f) / 2.2135944f;
}

juce::String micChoiceToText (float v) { return v < 0.5f ? "Condenser" : "Ribbon"; }

float textToMicChoice (const juce::String& text) { return text == "Ribbon" ? 1.0f : 0.0f; }

juce::String clapTypeToText (float v) { return listEntry (clapTypeNames, v); }

float textToClapType (const juce::String& text)
{
    // An unknown name gives 4, which the parameter's range limits to "Snap".
    const int index = listIndex (clapTypeNames, text);
    return static_cast<float> (index < 0 ? 4 : index);
}

juce::String onOffToText (float v) { return v < 0.5f ? "Off" : "On"; }

float textToOnOff (const juce::String& text) { return text == "Off" ? 0.0f : 1.0f; }

juce::String patternToText (float v) { return v == 0.0f ? "A" : "B"; }

float textToPattern (const juce::String& text) { return text == "A" ? 0.0f : 1.0f; }

juce::String accentToText (float v) { return listEntry (accentNames, v); }

float textToAccent (const juce::String& text)
{
    return static_cast<float> (juce::jmax (0, listIndex (accentNames, text)));
}
} // namespace ParameterTexts
