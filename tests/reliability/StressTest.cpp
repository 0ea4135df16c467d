#include "ReliabilityRig.h"

#include "ground/ParameterIDs.h"

#include <gtest/gtest.h>

#include <iostream>

#include <cstdlib>
#include <future>
#include <random>

// The framework's message loop step (declared by the framework for its own
// run loops); the test's main thread is the message thread and pumps it.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

using namespace reliability;

namespace
{
// Everything the editor's components see, counted over the whole test.
struct Totals
{
    std::atomic<int> claps{0}, layouts{0}, displayModes{0}, noteOns{0}, steps{0}, loadStates{0}, samplesLoaded{0},
        parameterChanges{0};
};
Totals totals;

// Stands in for an open editor. Like the editor's components it hears only
// the loading thread directly, and reads everything else on the message
// thread where the editor's refresh clock would tick (read()).
class EditorStandIn : public SampleManager::Listener, private ClapNotifier::Sink
{
public:
    explicit EditorStandIn (OstinelProcessor& p)
        : processor (p)
        , displayMode (p.getSettings().getDisplayMode())
        , layout (p.getSettings().getLayoutVersion())
        , step (p.getSequencer().getCurrentStep())
    {
        processor.getSampleManager().addListener (this);
        for (const auto* param : processor.getParameters())
            values.push_back (param->getValue());
        processor.getClapNotifier().discardPending();
    }

    ~EditorStandIn() override { processor.getSampleManager().removeListener (this); }

    // One tick of the editor's clock (message thread).
    void read()
    {
        processor.getClapNotifier().deliverDue (juce::Time::getMillisecondCounterHiRes(), *this);
        const auto& settings = processor.getSettings();
        follow (totals.displayModes, displayMode, settings.getDisplayMode());
        follow (totals.layouts, layout, settings.getLayoutVersion());
        follow (totals.steps, step, processor.getSequencer().getCurrentStep());
        const auto& params = processor.getParameters();
        for (size_t i = 0; i < values.size(); ++i)
            follow (totals.parameterChanges, values[i], params[static_cast<int> (i)]->getValue());
    }

    // The loading thread: only a count and a flag, as the loading page does.
    void loadStateChanged (int) override { loaded (totals.loadStates); }
    void sampleLoaded() override { loaded (totals.samplesLoaded); }

private:
    void clapperClapped (int, int) override { totals.claps.fetch_add (1, std::memory_order_relaxed); }
    void noteTriggered (int) override { totals.noteOns.fetch_add (1, std::memory_order_relaxed); }

    template <typename T>
    static void follow (std::atomic<int>& total, T& shown, T now)
    {
        if (now != shown)
        {
            shown = now;
            total.fetch_add (1, std::memory_order_relaxed);
        }
    }

    void loaded (std::atomic<int>& total)
    {
        total.fetch_add (1, std::memory_order_relaxed);
        needsRepaint.store (true, std::memory_order_release);
    }

    OstinelProcessor& processor;
    int displayMode;
    unsigned layout;
    int step;
    std::vector<float> values;
    std::atomic<bool> needsRepaint{false};
};

// The host's audio thread for the first instance: blocks of varying length
// with dense MIDI and a running transport, plus some host automation.
class HostAudioThread
{
public:
    HostAudioThread (OstinelProcessor& p, double rate, int maxBlock)
        : processor (p)
        , transport (rate)
        , buffer (2, maxBlock)
        , thread ([this, maxBlock] { run (maxBlock); })
    {
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

    float peak() const { return peakSeen.load(); }
    int blocks() const { return blocksRendered.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run (int maxBlock)
    {
        processor.setPlayHead (&transport);
        juce::Random random (11);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        const auto& params = processor.getParameters();

        while (running.load())
        {
            const int n = random.nextInt (8) == 0 ? 1 + random.nextInt (maxBlock) : maxBlock;
            buffer.setSize (2, n, false, false, true);
            fillDenseMidi (midi, n, random);

            // Host automation arrives on the audio thread, between blocks.
            if (random.nextInt (4) == 0)
                params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());

            processor.processBlock (buffer, midi);
            transport.advance (n);

            const float p = peakOf (buffer);
            if (!std::isfinite (p))
                finite.store (false);
            else if (p > peakSeen.load())
                peakSeen.store (p);
            blocksRendered.fetch_add (1);
        }

        processor.setPlayHead (nullptr);
    }

    OstinelProcessor& processor;
    RunningTransport transport;
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> running{true};
    std::atomic<float> peakSeen{0.0f};
    std::atomic<int> blocksRendered{0};
    std::atomic<bool> finite{true};
    std::thread thread; // last: starts once everything above exists
};

double stressSeconds()
{
    if (const char* text = std::getenv ("OSTINEL_STRESS_SECONDS"))
        return std::max (1.0, std::atof (text));
    return 4.0;
}

void runMessageLoop (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < until)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
} // namespace

// One plug-in instance renders on its own audio thread while the message
// thread does everything a host and an open editor do at the same time. Each
// round starts with a fresh shared library, so the first part of every round
// runs while the library is still loading. The sanitizers (ThreadSanitizer in
// CI) judge the races; the test itself checks that everything was exercised
// and that the audio stayed sound.
TEST (ThreadStress, AudioMessageAndLoadingThreadsTogether)
{
    // Big enough that loading lasts a noticeable part of each round.
    ScopedFixtureLibrary library (4800);

    const double seconds = stressSeconds();
    constexpr int rounds = 4;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    int instancesMadeDuringLoading = 0;
    int blocksRendered = 0;
    int statesLoaded = 0;
    float loudest = 0.0f;

    for (int round = 0; round < rounds; ++round)
    {
        OstinelProcessor first;
        const double rate = round % 2 == 0 ? 44100.0 : 96000.0;
        first.prepareToPlay (rate, 512);
        ASSERT_NE (first.getSampleManager().getState(), SampleManager::failed);

        // An editor is open from the start, so it sees the loading begin.
        std::vector<std::unique_ptr<EditorStandIn>> editors;
        editors.push_back (std::make_unique<EditorStandIn> (first));
        std::vector<std::unique_ptr<OstinelProcessor>> others;
        std::vector<juce::MemoryBlock> savedStates;
        const auto& params = first.getParameters();

        HostAudioThread audio (first, rate, 512);

        // A host opens a second instance while the library is loading. The
        // loading thread is held in its first notification until the new
        // instance has prepared and played, so this happens in every round
        // whatever the scheduler does.
        {
            HeldLoad held;
            first.getSampleManager().addListener (&held);
            ASSERT_EQ (held.started.get_future().wait_for (std::chrono::seconds (30)), std::future_status::ready);
            EXPECT_EQ (first.getSampleManager().getState(), SampleManager::loading);
            others.push_back (std::make_unique<OstinelProcessor>());
            others.back()->prepareToPlay (48000.0, 256);
            EditorStandIn editor (*others.back());
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 62, static_cast<juce::uint8> (100)), 0);
            others.back()->processBlock (block, midi);
            editor.read();
            ++instancesMadeDuringLoading;
            held.release.set_value();
            first.getSampleManager().removeListener (&held);
        }

        const auto roundEnd = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds / rounds;

        while (juce::Time::getMillisecondCounterHiRes() < roundEnd)
        {
            // The editor automates every parameter inside change gestures.
            for (auto* p : params)
            {
                p->beginChangeGesture();
                p->setValueNotifyingHost (unit (random));
                p->endChangeGesture();
            }

            switch (random() % 8)
            {
            case 0: // an editor opens, or one of the open ones closes
                if (editors.size() < 3 && random() % 2 == 0)
                    editors.push_back (std::make_unique<EditorStandIn> (first));
                else
                {
                    // The first one stays for the whole round, so the switch
                    // from loading to ready reaches an editor in every round.
                    if (editors.size() > 1)
                        editors.erase (editors.begin() + static_cast<long> (1 + random() % (editors.size() - 1)));
                }
                break;

            case 1: // the host saves the project
            {
                juce::MemoryBlock block;
                first.getStateInformation (block);
                savedStates.push_back (std::move (block));
                break;
            }

            case 2: // the host loads a saved state, or a damaged copy of one
                if (!savedStates.empty())
                {
                    auto block = savedStates[random() % savedStates.size()];
                    if (random() % 4 == 0)
                        block.setSize (random() % (block.getSize() + 1));
                    first.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
                    ++statesLoaded;
                }
                break;

            case 3: // the trigger pad
                first.triggerPreview (static_cast<juce::uint8> (1 + random() % 127));
                break;

            case 4: // a second or third instance appears, with its own editor
            case 5:
                if (others.size() < 2)
                {
                    if (first.getSampleManager().getState() == SampleManager::loading)
                        ++instancesMadeDuringLoading;
                    others.push_back (std::make_unique<OstinelProcessor>());
                    others.back()->prepareToPlay (48000.0, 256);
                    EditorStandIn editor (*others.back());
                    juce::AudioBuffer<float> block (2, 256);
                    juce::MidiBuffer midi;
                    midi.addEvent (juce::MidiMessage::noteOn (1, 64, static_cast<juce::uint8> (90)), 10);
                    others.back()->processBlock (block, midi);
                    editor.read();
                }
                break;

            case 6: // ... and goes again
                if (!others.empty())
                    others.erase (others.begin() + static_cast<long> (random() % others.size()));
                break;

            default:
                break;
            }

            // Timers flush parameter values into the state tree; the open
            // editors read what changed.
            runMessageLoop (2);
            for (auto& editor : editors)
                editor->read();
        }

        // The round ends with the library loaded and the first editor
        // showing it, however long the loading took.
        EXPECT_EQ (waitForLibrary (first.getSampleManager()), SampleManager::loaded);
        for (const int rendered = audio.blocks(); audio.blocks() < rendered + 2;)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        editors.front()->read();

        audio.stop();
        EXPECT_TRUE (audio.allFinite()) << "round " << round;
        EXPECT_GT (audio.blocks(), 10) << "round " << round;
        loudest = std::max (loudest, audio.peak());
        blocksRendered += audio.blocks();

        // With the threads quiet, a state saved now loads into a new instance
        // exactly.
        juce::MemoryBlock block;
        first.getStateInformation (block);
        OstinelProcessor copy;
        copy.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        for (int i = 0; i < params.size(); ++i)
            EXPECT_EQ (copy.getParameters()[i]->getValue(), params[i]->getValue()) << params[i]->getName (64);

        editors.clear();
        others.clear();
        EXPECT_EQ (waitForLibrary (first.getSampleManager()), SampleManager::loaded);
    }

    std::cout << "stress: " << seconds << " s, " << blocksRendered << " blocks rendered, " << statesLoaded
              << " states loaded, " << instancesMadeDuringLoading << " instances created during loading, "
              << totals.claps.load() << " clap notifications\n";

    // Every kind of traffic really happened.
    EXPECT_GE (instancesMadeDuringLoading, rounds);
    EXPECT_GT (statesLoaded, 0);
    EXPECT_GT (loudest, 0.01f);
    for (const auto& [name, count] : {std::pair{"claps", totals.claps.load()},
                                      {"layouts", totals.layouts.load()},
                                      {"display modes", totals.displayModes.load()},
                                      {"note-ons", totals.noteOns.load()},
                                      {"sequencer steps", totals.steps.load()},
                                      {"load states", totals.loadStates.load()},
                                      {"samples loaded", totals.samplesLoaded.load()},
                                      {"parameter changes", totals.parameterChanges.load()}})
        EXPECT_GT (count, 0) << name;
}
