#include "ground/ClapNotes.h"
#include "plugin/OstinelProcessor.h"
#include "support/FixtureRecordings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Every processor of this program shares the fixture library.
const auto* const environment = ::testing::AddGlobalTestEnvironment (new FixtureRecordings::DefaultLibrary);

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct Rig
{
    Rig()
    {
        processor.getSampleManager().loadAll (0);
        processor.prepareToPlay (sampleRate, blockSize);
        // Keep the master chain's own memory (compressor envelope) out of
        // comparisons between renders.
        set ("comp", 0.0f);
    }

    void set (const char* id, float plainValue)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    juce::AudioBuffer<float> render (int note = -1, int velocity = 100, int offset = 0)
    {
        juce::MidiBuffer midi;
        if (note >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)), offset);
        juce::AudioBuffer<float> buffer (2, blockSize);
        processor.processBlock (buffer, midi);
        return buffer;
    }

    const Director& lastDirector() const
    {
        const auto& pool = processor.getVoicePool();
        return pool.getDirector (pool.getRotationIndex());
    }

    OstinelProcessor processor;
};

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float d = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            d = std::max (d, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return d;
}
} // namespace

TEST (ProcessorRender, NoteClassesPlayTheirClapTypes)
{
    struct Case
    {
        int note, group;
        bool echoChambers; // Snap's echo plays inside its clappers
    };

    const Case cases[]{{60, 0, true}, {74, 1, true}, {52, 2, true}, {65, 3, false}};

    for (const auto& c : cases)
    {
        Rig rig;
        rig.set ("echo_level", 1.0f);
        const auto out = rig.render (c.note);
        EXPECT_GT (out.getMagnitude (0, blockSize), 0.01f) << c.note;

        const auto& director = rig.lastDirector();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (director.getClapper (i).getCurrentClap().group, c.group) << c.note;
            EXPECT_EQ (director.getEchoChamber (i).isActive(), c.echoChambers) << c.note;
        }
    }

    // Snap's own echo recording is heard through its clappers.
    const auto snapWithEcho = [] (float echoLevel)
    {
        Rig rig;
        rig.set ("echo_level", echoLevel);
        rig.processor.setRandomSeed (5);
        return rig.render (65);
    };
    EXPECT_GT (maxDifference (snapWithEcho (1.0f), snapWithEcho (0.0f)), 0.01f);
}

TEST (ProcessorRender, EchoLevelZeroSilencesEchoesWithoutStoppingThem)
{
    // Two instances play the same Basic clap: one with echo throughout, one
    // without. Turning the echo down makes them sound alike while the echo
    // chambers still run; turning it up again brings the echo back.
    Rig withEcho, without;
    withEcho.set ("echo_level", 1.0f);
    without.set ("echo_level", 0.0f);

    withEcho.processor.setRandomSeed (9);
    without.processor.setRandomSeed (9);
    const auto first = withEcho.render (60);
    const auto reference = without.render (60);
    EXPECT_GT (maxDifference (first, reference), 0.01f);

    withEcho.set ("echo_level", 0.0f);
    for (int block = 0; block < 2; ++block)
    {
        EXPECT_LT (maxDifference (withEcho.render(), without.render()), 1e-5f);
        EXPECT_TRUE (withEcho.lastDirector().getEchoChamber (0).isActive());
    }

    withEcho.set ("echo_level", 1.0f);
    EXPECT_GT (maxDifference (withEcho.render(), without.render()), 0.01f);
}

TEST (ProcessorRender, OutputIsThePoolMixTimesTwoTimesTheVolumeRamp)
{
    Rig rig;
    rig.set ("echo_level", 0.5f);
    rig.set ("clappers", 6.0f);
    rig.set ("volume", 0.35f); // gain 0.35^2 / 0.7 = 0.175, reached over 50 ms
    const auto& s = rig.processor.getSettings();

    // A bare voice pool on the same library with the same settings.
    EngineSettings settings (&rig.processor.getSampleManager());
    settings.setSampleRate (static_cast<float> (sampleRate));
    settings.setClapperCount (s.getClapperCount());
    settings.setLooseness (s.getLooseness());
    settings.setSpread (s.getSpread());
    settings.setPan (s.getPan());
    settings.setAmbience (s.getAmbience());
    settings.setEchoGain (s.getEchoGain());
    settings.setCompression (s.getCompression());
    settings.setTilt (s.getTilt());
    settings.setPresence (s.getPresence());
    settings.setVelocityScale (s.getVelocityScale());
    settings.setCloseMicIndex (s.getCloseMicIndex());
    settings.setDecayTime (s.getDecayTime());
    settings.setPitch (s.getPitch());
    settings.update();
    VoicePool pool (&settings);
    pool.prepareToPlay (blockSize, sampleRate);

    // The volume gain: a linear 50 ms ramp from the default's 0.7 to 0.175.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> volume;
    volume.reset (sampleRate, 0.05);
    volume.setCurrentAndTargetValue (0.7f);
    volume.setTargetValue (0.35f * 0.35f / 0.7f);
    int frame = 0;

    for (int block = 0; block < 12; ++block)
    {
        const int note = block == 0 ? 60 : (block == 3 ? 62 : -1);

        rig.processor.setRandomSeed (static_cast<std::uint32_t> (block + 1));
        const auto out = rig.render (note, 110, 17);

        pool.setRandomSeed (static_cast<std::uint32_t> (block + 1));
        if (note >= 0)
            pool.trigger (clapTypeForNote (note), 110, 17);
        juce::AudioBuffer<float> mix (2, blockSize);
        pool.getNextAudioBlock (juce::AudioSourceChannelInfo (&mix, 0, blockSize));

        for (int i = 0; i < blockSize; ++i, ++frame)
        {
            const float gain = volume.getNextValue();
            for (int ch = 0; ch < 2; ++ch)
            {
                const float expected = mix.getSample (ch, i) * 2.0f * gain;
                ASSERT_NEAR (out.getSample (ch, i), expected, 1e-6f * std::abs (expected) + 1e-7f) << "frame " << frame;
            }
        }
    }
}

// A fresh instance once played at gain 1 while its volume knob said 0.7, and
// a state holding the default volume changed nothing on load: a project saved
// with the knob back at its detent reopened 3.1 dB louder.
TEST (ProcessorRender, ASavedProjectReopensAtTheLevelItWasSavedAt)
{
    const auto clapAfterSilence = [] (Rig& rig)
    {
        for (int i = 0; i < 20; ++i) // longer than the 50 ms volume ramp
            rig.render();
        rig.processor.setRandomSeed (3);
        return rig.render (60, 110);
    };

    Rig saved;
    saved.set ("volume", 0.5f);
    saved.set ("volume", 0.7f); // back to the detent
    const auto before = clapAfterSilence (saved);
    juce::MemoryBlock state;
    saved.processor.getStateInformation (state);

    Rig reopened;
    reopened.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto after = clapAfterSilence (reopened);

    Rig fresh; // never touched: plays at what its knob says
    const auto untouched = clapAfterSilence (fresh);

    ASSERT_GT (before.getMagnitude (0, blockSize), 0.01f);
    EXPECT_LT (maxDifference (before, after), 1e-6f);
    EXPECT_LT (maxDifference (before, untouched), 1e-6f);
}

// Each instance draws from a generator of its own: the same seed gives the
// same crowd however another instance plays in between, another seed another
// crowd, and two instances left to their own seeds clap differently.
TEST (ProcessorRender, EachInstanceHumanisesFromItsOwnSeed)
{
    const auto play = [] (Rig& rig, Rig* between)
    {
        std::vector<float> out;
        for (int block = 0; block < 48; ++block)
        {
            const int notes[]{60, 62, 64, 65};
            const int note = block % 8 == 0 ? notes[block / 8 % 4] : -1;
            const auto b = rig.render (note, 110, 13);
            if (between != nullptr)
                between->render (note >= 0 ? 60 : -1);
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), b.getReadPointer (ch), b.getReadPointer (ch) + blockSize);
        }
        return out;
    };

    Rig seven, sevenAgain, eight, own, ownToo, between;
    for (auto* rig : {&seven, &sevenAgain, &eight, &own, &ownToo, &between})
    {
        rig->set ("clappers", 8.0f);
        rig->set ("slop", 1.0f);
    }
    seven.processor.setRandomSeed (7);
    sevenAgain.processor.setRandomSeed (7);
    eight.processor.setRandomSeed (8);

    const auto reference = play (seven, nullptr);
    EXPECT_GT (*std::max_element (reference.begin(), reference.end()), 0.01f);
    EXPECT_TRUE (play (sevenAgain, &between) == reference);
    EXPECT_FALSE (play (eight, nullptr) == reference);
    EXPECT_FALSE (play (own, nullptr) == play (ownToo, nullptr));
}

TEST (ProcessorRender, InstancesAfterLoadingAreReadyAtOnce)
{
    // The display follows at the first block after loading, and an instance
    // created once the library is loaded starts ready.
    Rig first;
    EXPECT_EQ (first.processor.getSettings().getDisplayMode(), 0);
    first.render();
    EXPECT_EQ (first.processor.getSettings().getDisplayMode(), 1);

    OstinelProcessor second;
    EXPECT_EQ (second.getSettings().getDisplayMode(), 1);
}

// A host that exports right after opening a project renders offline before
// the library has loaded: the render waits for it, so the very first note
// already claps. (In real time that block would be silent.)
TEST (ProcessorRender, OfflineRenderRightAfterCreationClapsFromTheFirstNote)
{
    OstinelProcessor processor;
    ASSERT_EQ (processor.getSampleManager().getState(), SampleManager::notLoaded);

    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.getSampleManager().getState(), SampleManager::loaded);
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.01f);
}
