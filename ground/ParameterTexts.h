#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string_view>

// Value-to-text and text-to-value conversions of the parameters. They are
// pure functions: hosts and the editor call them from any thread.
//
// A text is read as what it says or not at all: a number with the unit the
// parameter shows (optional, any case, blanks free), or a choice's own word
// (any case). Anything else reads as NaN, which keeps the current value; a
// number beyond the range is brought into it by the parameter.
namespace ParameterTexts
{
// A number with at most one of the units: blanks, a sign, digits with at
// most one decimal point, an exponent, or "inf"; then blanks and the unit.
// NaN for any other text ("4x", "1.2.3", "nan", "1e", a unit not listed).
double readTypedNumber (const juce::String& text, std::initializer_list<std::string_view> units = {});

juce::String percentToText (float v);
float textToPercent (const juce::String& text);

juce::String wholeNumberToText (float v);
float textToNumber (const juce::String& text);

juce::String pitchToText (float v);
float textToSemitones (const juce::String& text);

juce::String decibelsToText (float v);
float textToDecibels (const juce::String& text);

juce::String ticksToText (float v);
float textToTicks (const juce::String& text);

juce::String secondsToText (float v);
float textToSeconds (const juce::String& text);

juce::String micChoiceToText (float v);
float textToMicChoice (const juce::String& text);

juce::String clapTypeToText (float v);
float textToClapType (const juce::String& text);

juce::String onOffToText (float v);
float textToOnOff (const juce::String& text);

juce::String patternToText (float v);
float textToPattern (const juce::String& text);

juce::String accentToText (float v);
float textToAccent (const juce::String& text);

// round() with halves away from zero, as every text format uses it.
int roundHalfAway (double x);

// juce::String::getDoubleValue without its one flaw: the framework adds up
// exponent digits in an int, which overflows (undefined behaviour) on text
// such as "1e99999999999". Exponents of more than nine digits are shortened
// to nine first; that is far beyond any double either way, so the result
// (infinity or zero) is the one the framework means. Used for every number
// typed by users or read from saved states. std::from_chars is not a
// replacement: it reads "0e999999" as 0 where saved states have always read
// infinity (the range's top), subnormals as themselves rather than 0, "-0"
// with its sign, and rounds digits beyond the eighteenth, which the framework
// drops.
double readNumber (const juce::String& text);
} // namespace ParameterTexts
