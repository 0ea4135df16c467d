/*
 * Builds the parameter set on an AudioProcessorValueTreeState from a static table of main
 * definitions, plus one discrete step parameter for each pattern and step, and registers one
 * listener on each parameter. add() turns a ParameterDef into attributes. It wraps the formatter
 * so its text is cut to the host's maximum length, and it wraps the reader so refused (NaN) text
 * falls back to the parameter's current raw value. readTypedValue looks up the same readers
 * outside the tree, so typed text yields the same number there as inside a parameter.
 */
#include "core/ParameterLayout.h"

#include "core/KV7Settings.h"
#include "core/ParameterIDs.h"
#include "core/ParameterTexts.h"
#include "rhythm/Sequencer.h"

#include <cmath>
#include <limits>
#include <span>

namespace
{
using Parameter = juce::AudioProcessorValueTreeState::Parameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;
using ToText = std::function<juce::String (float)>;
using FromText = std::function<float (const juce::String&)>;

// start, end and interval feed a NormalisableRange, where an interval of 0 means continuous. A
// null toText leaves the framework's default formatting, and a null fromText means the text is
// read as a plain number.
struct ParameterDef
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    bool discrete, automatable;
    ToText toText;
    FromText fromText;
};

// How a parameter reads typed text: its own reader, or a plain number.
FromText readerOf (const ParameterDef& def)
{
    return def.fromText != nullptr ? def.fromText : FromText (ParameterTexts::textToNumber);
}

// A parameter's current plain value, for text that is refused.
std::function<float()> currentValueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The tree is captured by reference and the id by value, so the value is read at the moment
    // text is parsed, and the tree must outlive the parameter's text function.
    return [&tree, id]
    {
        const auto* value = tree.getRawParameterValue (id);
        // An ID with no raw value gives 0.
        return value != nullptr ? value->load() : 0.0f;
    };
}

void add (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessorValueTreeState::Listener& listener,
          const ParameterDef& def, const juce::String& label)
{
    // Every parameter is non-meta, non-boolean and generic. Only automatability and discreteness
    // come from the definition.
    auto attributes = Attributes()
                          .withLabel (label)
                          .withMeta (false)
                          .withAutomatable (def.automatable)
                          .withDiscrete (def.discrete)
                          .withBoolean (false)
                          .withCategory (juce::AudioProcessorParameter::genericParameter);

    if (def.toText != nullptr)
        attributes = attributes.withStringFromValueFunction (
            [fn = def.toText] (float v, int maxLength)
            {
                const auto text = fn (v);
                // A maxLength of 0 or less means no limit; with maxLength 4, "Condenser" becomes
                // "Cond".
                return maxLength > 0 ? text.substring (0, maxLength) : text;
            });

    // A refused text (NaN) keeps the current value.
    const FromText read = readerOf (def);
    attributes = attributes.withValueFromStringFunction (
        [read, current = currentValueOf (tree, def.id)] (const juce::String& text)
        {
            const float value = read (text);
            return std::isnan (value) ? current() : value;
        });

    // The range, the default and the attributes all come from the definition, with the ID used as
    // given.
    tree.createAndAddParameter (std::make_unique<Parameter> (
        juce::ParameterID (def.id), def.name, juce::NormalisableRange<float> (def.start, def.end, def.interval),
        def.defaultValue, attributes));
    // The listener is registered only after the parameter exists in the tree.
    tree.addParameterListener (def.id, &listener);
}

// The 19 main parameters in host index order: range, default, texts.
const std::span<const ParameterDef> mainParameters()
{
    namespace T = ParameterTexts;
    namespace ID = ParamIDs;

    const ToText percent = T::percentToText;
    const FromText readPercent = T::textToPercent;

    // The table is static, so the returned span stays valid for the whole program, and the row
    // order is the host index order. Volume defaults to 0.7, which decibelsToText shows as 0.00
    // dB, and Slide's default scales Sequencer::initialSlide by 120 to fit its ±120 range.
    static const ParameterDef table[]{
        {ID::closeMicBalance, "Close Mic Type", 0.0f, 1.0f, 1.0f, 0.0f, true, true, T::micChoiceToText,
         T::textToMicChoice},
        {ID::ambienceLevel, "Mic Balance", 0.0f, 1.0f, 0.0f, KV7Settings::initialAmbience, false, true, percent,
         readPercent},
        {ID::slop, "Looseness", 0.0f, 1.0f, 0.0f, KV7Settings::initialLooseness, false, true, percent, readPercent},
        {ID::spread, "Spread", 0.0f, 1.0f, 0.0f, KV7Settings::initialSpread, false, true, percent, readPercent},
        {ID::clappers, "Clappers", 1.0f, 8.0f, 1.0f, static_cast<float> (KV7Settings::initialClapperCount), true, true,
         T::wholeNumberToText, nullptr},
        {ID::sound, "Clap Type", 0.0f, 3.0f, 1.0f, static_cast<float> (KV7Settings::initialSoundIndex), true, true,
         T::clapTypeToText, T::textToClapType},
        {ID::autoRhythm, "Rhythm Swellor On", 0.0f, 1.0f, 1.0f, Sequencer::initialEnabled ? 1.0f : 0.0f, true, true,
         T::onOffToText, T::textToOnOff},
        {ID::autoVelocity, "Strength", 0.0f, 1.5f, 0.0f, KV7Settings::initialVelocityScale, false, true, percent,
         readPercent},
        {ID::tilt, "Tilt EQ", -1.0f, 1.0f, 0.0f, KV7Settings::initialTilt, false, true, percent, readPercent},
        {ID::echoLevel, "Echo Level", 0.0f, 1.0f, 0.0f, KV7Settings::initialEchoGain, false, true, percent,
         readPercent},
        {ID::pitch, "Pitch", -7.0f, 7.0f, 0.01f, KV7Settings::initialPitch, false, true, T::pitchToText,
         T::textToSemitones},
        {ID::volume, "Volume", 0.0f, 1.0f, 0.0f, 0.7f, false, true, T::decibelsToText, T::textToDecibels},
        {ID::midGain, "Presence", 0.0f, 1.0f, 0.01f, KV7Settings::initialPresence, false, true, percent, readPercent},
        {ID::slide, "Slide", -120.0f, 120.0f, 1.0f, Sequencer::initialSlide * 120.0f, false, true, T::ticksToText,
         T::textToTicks},
        {ID::comp, "Compression", 0.0f, 1.0f, 0.0f, KV7Settings::initialCompression, false, true, percent, readPercent},
        {ID::pan, "Pan", -1.0f, 1.0f, 0.0f, 0.0f, false, true, percent, readPercent},
        {ID::pattern, "Pattern", 0.0f, 1.0f, 1.0f, 0.0f, true, true, T::patternToText, T::textToPattern},
        {ID::accent, "Accent Level", 0.0f, 2.0f, 1.0f, 1.0f, true, false, T::accentToText, T::textToAccent},
        {ID::decay, "Echo Decay", 0.0f, 1.0f, 0.0f, 1.0f, false, true, T::secondsToText, T::textToSeconds},
    };

    // The array converts to a span over all 19 rows.
    return table;
}
} // namespace

float readTypedValue (const juce::String& parameterID, const juce::String& text)
{
    // The main table is searched first and linearly. Step IDs come next, and any other ID gives
    // NaN.
    for (const auto& def : mainParameters())
        if (parameterID == def.id)
            return readerOf (def) (text);
    // Step parameters have no reader of their own, so they read plain numbers exactly as add()
    // does for them.
    if (parameterID.startsWith (ParamIDs::stepPrefix))
        return ParameterTexts::textToNumber (text);
    return std::numeric_limits<float>::quiet_NaN();
}

juce::String stepParameterID (int pattern, int step)
{
    // For example, pattern 1 and step 3 give the prefix followed by "1_3".
    return ParamIDs::stepPrefix + juce::String (pattern) + "_" + juce::String (step);
}

void createOstinelParameters (juce::AudioProcessorValueTreeState& tree,
                              juce::AudioProcessorValueTreeState::Listener& listener)
{
    namespace ID = ParamIDs;

    // The main parameters are added before the steps, so their host indices follow the table
    // order.
    for (const auto& def : mainParameters())
        add (tree, listener, def, def.name);

    // Steps are added pattern by pattern: every step of pattern 0, then every step of pattern 1,
    // and so on.
    for (int p = 0; p < ID::numPatterns; ++p)
        for (int s = 0; s < ID::numSteps; ++s)
        {
            // The ID text must outlive the ParameterDef: keep it in a local String.
            const auto id = stepParameterID (p, s);
            // Each step is discrete over 0..3 in whole steps, is not automatable and has no text
            // functions. Its default level depends on the step index only, not on the pattern.
            const ParameterDef def{id.toRawUTF8(), id.toRawUTF8(), 0.0f,
                                   3.0f,           1.0f,           static_cast<float> (Sequencer::defaultStepLevel (s)),
                                   true,           false,          nullptr,
                                   nullptr};
            // The step's label is its own ID text.
            add (tree, listener, def, id);
        }
}
