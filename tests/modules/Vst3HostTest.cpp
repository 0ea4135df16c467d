// Loads the built VST3 through the framework's hosting classes, as a JUCE-based
// host would, and checks what the host sees.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Scans the bundle and creates the first type found at 48 kHz with 512-sample blocks. Returns null
// when the scan finds nothing; a non-empty error marks the test failed but still returns whatever
// was created.
std::unique_ptr<juce::AudioPluginInstance> loadOstinel()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, OSTINEL_VST3_BUNDLE);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}
} // namespace

TEST (Vst3Host, DescriptionAsListed)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, OSTINEL_VST3_BUNDLE);
    // Exactly one type is listed: the controller class does not appear as a plug-in of its own.
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Ostinel");
    EXPECT_EQ (d.manufacturerName, "Tesselby");
    EXPECT_EQ (d.version, "1.4.0");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.category, "Instrument|Synth");
    // No inputs and a stereo output, as for an instrument.
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Vst3Host, ParametersBusesAndMidi)
{
    auto plugin = loadOstinel();
    ASSERT_NE (plugin, nullptr);

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    struct Expected
    {
        const char* name;
        const char* defaultText;
    };

    const Expected mainParameters[]{
        {"Close Mic Type", "Condenser"},
        {"Mic Balance", "50%"},
        {"Looseness", "30%"},
        {"Spread", "75%"},
        {"Clappers", "4"},
        {"Clap Type", "Basic"},
        {"Rhythm Swellor On", "On"},
        {"Strength", "100%"},
        {"Tilt EQ", "0%"},
        {"Echo Level", "0%"},
        {"Pitch", "0"},
        {"Volume", "0.00 dB"},
        {"Presence", "0%"},
        {"Slide", "0 Ticks"},
        {"Compression", "33%"},
        {"Pan", "0%"},
        {"Pattern", "A"},
        {"Accent Level", "Mid"},
        {"Echo Decay", "5.00 s"},
    };

    const auto& params = plugin->getParameters();
    // The client appends its own bypass and MIDI-controller proxies after ours.
    ASSERT_GE (params.size(), 51);

    // Checks the first 19 parameters by index, with the names and default texts a host shows.
    for (int i = 0; i < 19; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), mainParameters[i].name) << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), mainParameters[i].defaultText) << mainParameters[i].name;
    }

    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 16; ++s)
        {
            // Step parameters follow the main 19 at index 19 + pattern × 16 + step; for example,
            // pattern 1 step 3 is at 38.
            const auto* param = params[19 + p * 16 + s];
            EXPECT_EQ (param->getName (100), "step_" + juce::String (p) + "_" + juce::String (s));
            // Steps 4 and 12 of both patterns start at 2; every other step starts at 0.
            EXPECT_EQ (param->getCurrentValueAsText(), s == 4 || s == 12 ? "2" : "0");
            EXPECT_FALSE (param->isAutomatable());
        }

    // Index 17 is the accent, which is kept out of automation like the steps.
    EXPECT_FALSE (params[17]->isAutomatable()); // accent
}

TEST (Vst3Host, StateRoundTripThroughTheHost)
{
    auto first = loadOstinel();
    ASSERT_NE (first, nullptr);

    auto& params = first->getParameters();
    // Values are set through their text, so the plug-in's own parsing is used, as with a host's
    // text entry; index 4 is clappers and index 5 the clap type.
    params[4]->setValueNotifyingHost (params[4]->getValueForText ("7"));                     // clappers
    params[5]->setValueNotifyingHost (params[5]->getValueForText ("Snap"));                  // sound
    params[19 + 16 + 3]->setValueNotifyingHost (params[19 + 16 + 3]->getValueForText ("3")); // step_1_3

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // A second, independent instance reads the state back.
    auto second = loadOstinel();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto& loaded = second->getParameters();
    EXPECT_EQ (loaded[4]->getCurrentValueAsText(), "7");
    EXPECT_EQ (loaded[5]->getCurrentValueAsText(), "Snap");
    EXPECT_EQ (loaded[19 + 16 + 3]->getCurrentValueAsText(), "3");
}

TEST (Vst3Host, RendersSilenceWithoutCrashing)
{
    auto plugin = loadOstinel();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // One note at sample 10 of the first block; the MIDI buffer is emptied after each call, so the
    // other 19 blocks get no MIDI.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 10);
    for (int i = 0; i < 20; ++i)
    {
        plugin->processBlock (buffer, midi);
        midi.clear();
        // Every sample of both channels must be finite after each block.
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n)));
    }

    plugin->releaseResources();
}
