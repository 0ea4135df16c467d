#pragma once

#include <juce_core/juce_core.h>

// Value-to-text and text-to-value conversions of the parameters. They are
// pure functions: hosts and the editor call them from any thread.
namespace ParameterTexts
{
juce::String percentToText (float v);
float textToPercent (const juce::String& text);

juce::String wholeNumberToText (float v);

juce::String pitchToText (float v);

juce::String decibelsToText (float v);
float textToDecibels (const juce::String& text);

// Text that cannot be read keeps the current value, so these take it.
juce::String ticksToText (float v);
float textToTicks (const juce::String& text, float currentValue);

juce::String secondsToText (float v);
float textToSeconds (const juce::String& text, float currentValue);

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
// typed by users or read from saved states.
double readNumber (const juce::String& text);
} // namespace ParameterTexts
