#include "EditorTestSupport.h"
#include "support/FakePlayHead.h"
#include "support/FixtureLibrary.h"

#include "editor/OstinelEditor.h"
#include "editor/RefreshClock.h"
#include "ground/AudioThread.h"
#include "plugin/OstinelProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace editortest;

namespace
{
// A control that asks for a repaint from wherever it is called.
struct Eager : RefreshClock::Client
{
    void timerCallback() override {}
    void poke() { requestRepaint(); }
};
} // namespace

// The check itself: editor code reached from inside the audio thread's mark
// is counted, outside it nothing is.
TEST (AudioThreadMark, CountsEditorCodeOnlyOnTheMarkedThread)
{
    Eager control;
    const int before = AudioThread::violations();
    control.poke();
    EXPECT_EQ (AudioThread::violations(), before);
    {
        const AudioThread::Scope audio;
        EXPECT_TRUE (AudioThread::isCurrent());
        control.poke();
    }
    EXPECT_FALSE (AudioThread::isCurrent());
    EXPECT_EQ (AudioThread::violations(), before + 1);
}

// With the editor open, an audio thread renders notes and the rhythm while
// the host automates every parameter there and the library finishes
// loading; the message thread ticks the editor meanwhile. No editor or
// listener code runs on the audio thread.
TEST (AudioThreadMark, NoEditorCodeRunsOnTheAudioThread)
{
    ScopedTemporaryPreferences prefs;
    const juce::TemporaryFile library;
    writeFixtureLibrary (library.getFile(), 8, [] (int, int, int) { return 0.25f; });
    SampleManager::setDefaultDataFileOverride (library.getFile());
    OstinelProcessor processor;
    SampleManager::setDefaultDataFileOverride (absentLibrary());

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* ours = dynamic_cast<OstinelEditor*> (editor.get());
    ASSERT_NE (ours, nullptr);
    FakePlayHead playHead;
    playHead.info.setIsPlaying (true);
    playHead.info.setBpm (120.0);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 256);

    const int before = AudioThread::violations();
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize (256);
            const auto& params = processor.getParameters();
            for (int n = 0; n < 400; ++n)
            {
                const AudioThread::Scope mark;
                // The host automates on its audio thread, before the block.
                auto* param = params[n % params.size()];
                param->setValueNotifyingHost (param->getDefaultValue());
                midi.clear();
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + 2 * (n % 2), static_cast<juce::uint8> (100)),
                               n % 256);
                playHead.info.setPpqPosition (n * 256 * 2.0 / 48000.0);
                processor.processBlock (block, midi);
            }
            done.store (true);
        });

    while (!done.load())
    {
        ours->getGUI().timerCallback();
        juce::Thread::sleep (2);
    }
    audio.join();
    processor.setPlayHead (nullptr);
    EXPECT_EQ (AudioThread::violations(), before);
}
