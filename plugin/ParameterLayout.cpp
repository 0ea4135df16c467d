/*
 * Defines every parameter from one table of main entries plus generated step entries, and answers
 * questions by host index. createOstinelParameters adds the table's entries, then one step
 * parameter per pattern and step, so a host index is either a table position or, past the table,
 * pattern times step count plus step. applyParameterChange, parameterIDAt, parameterRangeAt and
 * normalisedValueAt all decode an index that same way, so the table order and the step loops must
 * stay in line with them. Typed text goes through readerOf both in the parameters and in
 * readTypedValue, so the two agree.
 */
#include "plugin/ParameterLayout.h"

#include "dsp/EngineSettings.h"
#include "ground/ParameterIDs.h"
#include "ground/ParameterTexts.h"
#include "plugin/InitThread.h"
#include "rhythm/Sequencer.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace
{
using Parameter = juce::AudioProcessorValueTreeState::Parameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;
using Targets = ParameterTargets;

namespace ID = ParamIDs;
namespace T = ParameterTexts;

// The main parameters in host index order. A change function receives the
// plain value and turns it into the engine's unit.
constexpr ParameterInfo table[]{
    {ID::closeMicBalance, "Close Mic Type", 0.0f, 1.0f, 1.0f, 0.0f, true, true, T::micChoiceToText, T::textToMicChoice,
     // The switch's 0, the condenser, is close microphone index 1.
     [] (const Targets& t, float v) { t.settings.setCloseMicIndex (static_cast<int> (std::lround (1.0f - v))); }},
    {ID::ambienceLevel, "Mic Balance", 0.0f, 1.0f, 0.0f, EngineSettings::initialAmbience, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setAmbience (v); }},
    {ID::slop, "Looseness", 0.0f, 1.0f, 0.0f, EngineSettings::initialLooseness, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setLooseness (v); }},
    {ID::spread, "Spread", 0.0f, 1.0f, 0.0f, EngineSettings::initialSpread, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setSpread (v); }},
    {ID::clappers, "Clappers", 1.0f, 8.0f, 1.0f, static_cast<float> (EngineSettings::initialClapperCount), true, true,
     T::wholeNumberToText, nullptr,
     [] (const Targets& t, float v) { t.settings.setClapperCount (static_cast<int> (v)); }},
    {ID::sound, "Clap Type", 0.0f, 3.0f, 1.0f, static_cast<float> (EngineSettings::initialSoundIndex), true, true,
     T::clapTypeToText, T::textToClapType,
     [] (const Targets& t, float v)
     {
         // The range's interval of 1 keeps the plain value whole, 0 to 3, so the cast reads it as
         // the type; the same number goes to the loading thread when one is running.
         t.settings.setSoundIndex (static_cast<int> (v));
         // A library still loading decodes the chosen type next.
         if (auto* thread = t.initThread.load())
             thread->setPrioritySound (static_cast<int> (v));
     }},
    {ID::autoRhythm, "Auto-Rhythm", 0.0f, 1.0f, 1.0f, Sequencer::initialEnabled ? 1.0f : 0.0f, true, true,
     T::onOffToText, T::textToOnOff, [] (const Targets& t, float v) { t.sequencer.setEnabled (v > 0.5f); }},
    {ID::autoVelocity, "Strength", 0.0f, 1.5f, 0.0f, EngineSettings::initialVelocityScale, false, true,
     T::percentToText, T::textToPercent, [] (const Targets& t, float v) { t.settings.setVelocityScale (v); }},
    {ID::tilt, "Tilt EQ", -1.0f, 1.0f, 0.0f, EngineSettings::initialTilt, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setTilt (v); }},
    // The knob's travel is cubed into the echo's gain.
    {ID::echoLevel, "Echo Level", 0.0f, 1.0f, 0.0f, EngineSettings::initialEchoGain, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setEchoGain (v * v * v); }},
    {ID::pitch, "Pitch", -7.0f, 7.0f, 0.01f, EngineSettings::initialPitch, false, true, T::pitchToText,
     T::textToSemitones, [] (const Targets& t, float v) { t.settings.setPitch (v); }},
    // The output gain the audio thread ramps to follows the square of the knob.
    {ID::volume, "Volume", 0.0f, 1.0f, 0.0f, defaultVolume, false, true, T::decibelsToText, T::textToDecibels,
     [] (const Targets& t, float v) { t.outputGain.store (outputGainFor (v), std::memory_order_relaxed); }},
    {ID::midGain, "Presence", 0.0f, 1.0f, 0.01f, EngineSettings::initialPresence, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setPresence (v); }},
    // Ticks, up to half a step (120) either way; the sequencer takes the fraction of that.
    {ID::slide, "Slide", -120.0f, 120.0f, 1.0f, Sequencer::initialSlide * 120.0f, false, true, T::ticksToText,
     T::textToTicks, [] (const Targets& t, float v) { t.sequencer.setSlide (v / 120.0f); }},
    {ID::comp, "Compression", 0.0f, 1.0f, 0.0f, EngineSettings::initialCompression, false, true, T::percentToText,
     T::textToPercent, [] (const Targets& t, float v) { t.settings.setCompression (v); }},
    {ID::pan, "Pan", -1.0f, 1.0f, 0.0f, 0.0f, false, true, T::percentToText, T::textToPercent,
     [] (const Targets& t, float v) { t.settings.setPan (v); }},
    {ID::pattern, "Pattern", 0.0f, 1.0f, 1.0f, 0.0f, true, true, T::patternToText, T::textToPattern,
     [] (const Targets& t, float v) { t.sequencer.setPattern (static_cast<int> (std::lround (v))); }},
    // The level a click in the step row writes: only the step editor reads it.
    {ID::accent, "Accent Level", 0.0f, 2.0f, 1.0f, 1.0f, true, false, T::accentToText, T::textToAccent, nullptr},
    {ID::decay, "Echo Decay", 0.0f, 1.0f, 0.0f, 1.0f, false, true, T::secondsToText, T::textToSeconds,
     [] (const Targets& t, float v) { t.settings.setDecayTime (decaySecondsFor (v)); }},
};

// Stops the build when the table and numMainParameters disagree, since every step's host index is
// counted from that number.
static_assert (std::size (table) == ID::numMainParameters);

// Every step parameter's range: the levels 0 (silent) to 3.
juce::NormalisableRange<float> stepRange() { return {0.0f, 3.0f, 1.0f}; }

// How a parameter reads typed text: its own reader, or a plain number.
ParameterInfo::FromText readerOf (const ParameterInfo& info)
{
    // Among the main entries only Clappers has no reader of its own, and every step parameter
    // falls back here too.
    return info.fromText != nullptr ? info.fromText : T::textToNumber;
}

// A parameter's current plain value, for text that is refused.
std::function<float()> currentValueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The tree is captured by reference and read when the text arrives, so the lambda gives the
    // value at that moment, not the one at creation.
    return [&tree, id]
    {
        const auto* value = tree.getRawParameterValue (id);
        // An ID the tree does not hold yields 0 rather than a null dereference.
        return value != nullptr ? value->load() : 0.0f;
    };
}

// Adds the parameter an entry describes, under this ID and label.
void add (juce::AudioProcessorValueTreeState& tree, const ParameterInfo& info, const juce::String& id,
          const juce::String& label)
{
    // Meta and boolean are off for every parameter; discrete and automatable come from the entry,
    // so the step parameters and Accent, built with automatable false, are not automatable.
    auto attributes = Attributes()
                          .withLabel (label)
                          .withMeta (false)
                          .withAutomatable (info.automatable)
                          .withDiscrete (info.discrete)
                          .withBoolean (false)
                          .withCategory (juce::AudioProcessorParameter::genericParameter);

    if (info.toText != nullptr)
        attributes = attributes.withStringFromValueFunction (
            [fn = info.toText] (float v, int maxLength)
            {
                const auto text = fn (v);
                // A maxLength of 0 or less means no limit; otherwise the text is cut to that many
                // characters.
                return maxLength > 0 ? text.substring (0, maxLength) : text;
            });

    // A refused text (NaN) keeps the current value.
    attributes = attributes.withValueFromStringFunction (
        [read = readerOf (info), current = currentValueOf (tree, id)] (const juce::String& text)
        {
            const float value = read (text);
            // Text the reader refuses gives NaN, and current() is returned instead, so the
            // parameter stays where it was rather than jumping to a bad value.
            return std::isnan (value) ? current() : value;
        });

    // info.name becomes a String here, so the entry's raw pointers are not kept past this call.
    tree.createAndAddParameter (
        std::make_unique<Parameter> (juce::ParameterID (id), info.name, info.range(), info.defaultValue, attributes));
}
} // namespace

std::span<const ParameterInfo> mainParameters() noexcept { return table; }

float readTypedValue (const juce::String& parameterID, const juce::String& text)
{
    // A linear search of the 19 entries by ID; the first match decides.
    for (const auto& info : table)
        if (parameterID == info.id)
            return readerOf (info) (text);
    // Any ID with the step prefix reads as a plain number, without checking that such a step
    // exists; the parameter's range clamps it later.
    if (parameterID.startsWith (ID::stepPrefix))
        return T::textToNumber (text);
    return std::numeric_limits<float>::quiet_NaN();
}

juce::String stepParameterName (int pattern, int step)
{
    // Any nonzero pattern takes the name at index 1, and the step is shown counted from 1, so step
    // 0 prints as 1.
    return "Step " + juce::String (patternNames[pattern == 0 ? 0 : 1]) + juce::String (step + 1);
}

juce::String parameterIDAt (int parameterIndex)
{
    if (parameterIndex >= 0 && parameterIndex < ID::numMainParameters)
        return table[static_cast<std::size_t> (parameterIndex)].id;
    // Past the main entries the index is split by the step count: with 19 main parameters and 16
    // steps a pattern, index 40 gives step 21, so pattern 1, step 5.
    if (const int step = parameterIndex - ID::numMainParameters; step >= 0 && step < ID::numPatterns * ID::numSteps)
        return stepParameterID (step / ID::numSteps, step % ID::numSteps);
    return {};
}

juce::NormalisableRange<float> parameterRangeAt (int parameterIndex)
{
    if (parameterIndex >= 0 && parameterIndex < ID::numMainParameters)
        return table[static_cast<std::size_t> (parameterIndex)].range();
    // Any index outside the main entries gets the step range, whether a valid step or not.
    return stepRange();
}

float normalisedValueAt (int parameterIndex, float plainValue)
{
    // What the framework's float parameter does in convertTo0to1.
    const auto range = parameterRangeAt (parameterIndex);
    // Snapping first makes an off-grid value match the parameter: for Clappers, 1 to 8 in steps of
    // 1, a plain 3.4 snaps to 3 and converts to (3 − 1) / 7, about 0.286.
    return range.convertTo0to1 (range.snapToLegalValue (plainValue));
}

void createOstinelParameters (juce::AudioProcessorValueTreeState& tree)
{
    // The table goes first, so its entries take host indexes 0 to 18.
    for (const auto& info : table)
        add (tree, info, info.id, info.name);

    // Pattern is the outer loop, so every step of pattern 0 comes before those of pattern 1,
    // matching the division in applyParameterChange.
    for (int p = 0; p < ID::numPatterns; ++p)
        for (int s = 0; s < ID::numSteps; ++s)
        {
            // The ID and name texts must outlive the entry: keep them in local Strings.
            const auto id = stepParameterID (p, s);
            const auto name = stepParameterName (p, s);
            const auto range = stepRange();
            // The entry points into id and name, which live past the add call that copies them.
            // The default depends only on the step, so both patterns start with the same levels.
            // No apply function is given, because step changes reach the sequencer through
            // applyParameterChange's own branch.
            const ParameterInfo step{id.toRawUTF8(), name.toRawUTF8(),
                                     range.start,    range.end,
                                     range.interval, static_cast<float> (Sequencer::defaultStepLevel (s)),
                                     true,           false,
                                     nullptr,        nullptr,
                                     nullptr};
            add (tree, step, id, name);
        }
}

void applyParameterChange (const ParameterTargets& targets, int parameterIndex, float plainValue) noexcept
{
    constexpr int numMain = ID::numMainParameters;
    if (parameterIndex >= 0 && parameterIndex < numMain)
    {
        // Accent has no apply function, so its changes stop here and only the parameter's stored
        // value moves.
        if (const auto apply = table[static_cast<std::size_t> (parameterIndex)].apply)
            apply (targets, plainValue);
        return;
    }

    // The step parameters follow, pattern by pattern.
    if (const int step = parameterIndex - numMain; step >= 0 && step < ID::numPatterns * ID::numSteps)
        targets.sequencer.setStep (step / ID::numSteps, step % ID::numSteps, static_cast<int> (plainValue));
}
