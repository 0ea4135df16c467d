// Loads the built VST3 through the framework's hosting classes, as a JUCE-based
// host would, and checks what the host sees.

#include "plugin/OstinelProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// The plug-in under test: the build's own, or the one the installer's check
// names (the installed copy).
juce::String pluginPath()
{
    const auto* installed = std::getenv ("OSTINEL_VST3_UNDER_TEST");
    return installed != nullptr ? juce::String (installed) : juce::String (OSTINEL_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> loadOstinel()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginPath());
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
    format.findAllTypesForFile (types, pluginPath());
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, JucePlugin_Name);
    EXPECT_EQ (d.manufacturerName, "Tesselby");
    EXPECT_EQ (d.version, JucePlugin_VersionString);
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.category, "Instrument|Synth");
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
        {"Auto-Rhythm", "On"},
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

    for (int i = 0; i < 19; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), mainParameters[i].name) << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), mainParameters[i].defaultText) << mainParameters[i].name;
    }

    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 16; ++s)
        {
            const auto* param = params[19 + p * 16 + s];
            EXPECT_EQ (param->getName (100), "Step " + juce::String (p == 0 ? "A" : "B") + juce::String (s + 1));
            EXPECT_EQ (param->getCurrentValueAsText(), s == 4 || s == 12 ? "2" : "0");
            EXPECT_FALSE (param->isAutomatable());
        }

    EXPECT_FALSE (params[17]->isAutomatable()); // accent
}

TEST (Vst3Host, StateRoundTripThroughTheHost)
{
    auto first = loadOstinel();
    ASSERT_NE (first, nullptr);

    auto& params = first->getParameters();
    params[4]->setValueNotifyingHost (params[4]->getValueForText ("7"));                     // clappers
    params[5]->setValueNotifyingHost (params[5]->getValueForText ("Snap"));                  // sound
    params[19 + 16 + 3]->setValueNotifyingHost (params[19 + 16 + 3]->getValueForText ("3")); // step_1_3

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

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
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 10);
    for (int i = 0; i < 20; ++i)
    {
        plugin->processBlock (buffer, midi);
        midi.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n)));
    }

    plugin->releaseResources();
}

// The framework's VST3 client renders into a scratch buffer sized for the
// announced block and copies the host's sample count out of it afterwards,
// reading past it for a longer block; AddressSanitizer stops on that read in
// the client, so instrumented builds send only blocks up to the announced
// size here (the in-process lifecycle tests cover the longer ones).
#if defined(__SANITIZE_ADDRESS__)
#define OSTINEL_CLIENT_READS_PAST_ITS_BUFFER_IS_FATAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTINEL_CLIENT_READS_PAST_ITS_BUFFER_IS_FATAL 1
#endif
#endif

// Hosts send blocks shorter and longer than they announced, with lengths that
// change from block to block. A longer block once had the plug-in write past
// the client's buffer and corrupt the host's heap.
TEST (Vst3Host, BlocksOfAnyLengthKeepTheHostAlive)
{
    auto plugin = loadOstinel();
    ASSERT_NE (plugin, nullptr);
    constexpr int announced = 512;
    plugin->prepareToPlay (48000.0, announced);

    std::vector<int> blockSizes{1, 256, announced, 2, 511, 7};
#if !defined(OSTINEL_CLIENT_READS_PAST_ITS_BUFFER_IS_FATAL)
    // Twice the announced size at most: the client reads its buffer that far.
    for (const int longer : {600, 1024, 513, 1000})
        blockSizes.push_back (longer);
#endif

    juce::AudioBuffer<float> buffer (2, 1024);
    for (int round = 0; round < 20; ++round)
        for (const int n : blockSizes)
        {
            buffer.setSize (2, n, false, false, true);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + 2 * (round % 3), static_cast<juce::uint8> (100)), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 65, static_cast<juce::uint8> (90)), n - 1);
            plugin->processBlock (buffer, midi);

            // What lies past the announced length is the client's copy of its
            // own memory, not ours.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < std::min (n, announced); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << n;
        }

    plugin->releaseResources();
}

namespace
{
// The first 51 parameter values the host sees equal the program's.
bool hostShows (juce::AudioPluginInstance& plugin, const PresetValues& program)
{
    const auto& params = plugin.getParameters();
    if (params.size() < static_cast<int> (program.values.size()))
        return false;
    for (size_t i = 0; i < program.values.size(); ++i)
        if (std::abs (params[static_cast<int> (i)]->getValue() - program.values[i]) > 1.0e-6f)
            return false;
    return true;
}
} // namespace

// The host lists every program by name; selecting one, on the message thread
// or the audio thread, gives the host every value of the program, and a
// project saved then reopens with it.
TEST (Vst3Host, ProgramsAreListedAndSelectingOneGivesTheHostItsValues)
{
    auto plugin = loadOstinel();
    ASSERT_NE (plugin, nullptr);
    OstinelProcessor ref;

    ASSERT_EQ (plugin->getNumPrograms(), ref.getNumPrograms());
    for (int i = 0; i < ref.getNumPrograms(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), ref.getProgramName (i));

    // The host plays all along, as hosts do: each poll renders a block, which
    // also hands the values the plug-in reported back to it.
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The framework's hosting sends the values the plug-in reported back to
    // it with the next block; a program selected while some are still on
    // their way would get them back. So the host keeps playing for a while
    // after it shows a program (the plug-in announces values from a 50 ms
    // timer) and must still show it then, before the next one is chosen.
    const auto hostShowsWhilePlaying = [&] (int program)
    {
        const auto shows = [&]
        {
            plugin->processBlock (buffer, midi);
            return hostShows (*plugin, *ref.getProgram (program));
        };
        if (!runMessageLoopUntil (shows, 10000))
            return false;
        const auto settled = juce::Time::getMillisecondCounter() + 300;
        runMessageLoopUntil ([&] { return !shows() || juce::Time::getMillisecondCounter() > settled; }, 1000);
        return shows();
    };
    for (int program = 1; program < ref.getNumPrograms(); ++program)
    {
        plugin->setCurrentProgram (program);
        ASSERT_TRUE (hostShowsWhilePlaying (program)) << ref.getProgramName (program);
        EXPECT_EQ (plugin->getCurrentProgram(), program);
    }

    // From the audio thread too.
    std::thread ([&] { plugin->setCurrentProgram (2); }).join();
    ASSERT_TRUE (hostShowsWhilePlaying (2));

    juce::MemoryBlock project;
    plugin->getStateInformation (project);
    auto reopened = loadOstinel();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (project.getData(), static_cast<int> (project.getSize()));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return hostShows (*reopened, *ref.getProgram (2)); }, 2000));
    plugin->releaseResources();
}

// As validators do: programs changed from several threads while the audio
// thread processes; afterwards every program's name and values still read
// back, and nothing crashed.
TEST (Vst3Host, ProgramsChangedFromSeveralThreadsWhileProcessing)
{
    auto plugin = loadOstinel();
    ASSERT_NE (plugin, nullptr);
    OstinelProcessor reference;
    const int programs = plugin->getNumPrograms();
    plugin->prepareToPlay (48000.0, 256);

    std::atomic<bool> stop{false};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; !stop.load(); ++block)
            {
                midi.clear();
                if (block % 4 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
                plugin->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            }
        });
    std::vector<std::thread> selectors;
    for (int t = 0; t < 3; ++t)
        selectors.emplace_back (
            [&, t]
            {
                for (int i = 0; i < 200; ++i)
                    plugin->setCurrentProgram ((i * 5 + t) % programs);
            });
    for (int i = 0; i < 50; ++i)
    {
        plugin->setCurrentProgram (i % programs);
        runMessageLoop (1);
    }
    for (auto& thread : selectors)
        thread.join();
    stop.store (true);
    audio.join();

    for (int program = 0; program < programs; ++program)
    {
        EXPECT_EQ (plugin->getProgramName (program), reference.getProgramName (program));
        plugin->setCurrentProgram (program);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return hostShows (*plugin, *reference.getProgram (program)); }, 2000))
            << reference.getProgramName (program);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        EXPECT_GT (state.getSize(), 0u);
    }
    plugin->releaseResources();
}
