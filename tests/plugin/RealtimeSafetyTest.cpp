#include "plugin/OstinelProcessor.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/FixtureRecordings.h"
#include "support/LockCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <linux/futex.h>
#include <mutex>
#include <semaphore.h>
#include <shared_mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Every processor of this program shares the fixture library.
const auto* const environment = ::testing::AddGlobalTestEnvironment (new FixtureRecordings::DefaultLibrary);

// Nothing a real-time thread must not do: no allocation or free, no lock or
// wait (each where it can be counted).
//
// The tests count locks in processBlock only. The host's automation and
// program changes before it reach the engine through the framework's
// parameter listeners, which take the framework's listener locks (of each
// parameter, of the processor and of the parameter tree): taken by every
// plug-in made with the framework, and held by another thread only while it
// adds or removes a listener (an editor opening or closing). Allocations are
// counted over both.
::testing::AssertionResult realtimeSafe (const AllocationCounter::Counts& memory, const LockCounter::Counts& waits)
{
    if (AllocationCounter::available && (memory.allocations != 0 || memory.frees != 0))
        return ::testing::AssertionFailure() << memory.allocations << " allocations and " << memory.frees << " frees";
    if (LockCounter::available && waits.locks != 0)
        return ::testing::AssertionFailure() << waits.locks << " locks or waits, the first in " << waits.firstLock;
    return ::testing::AssertionSuccess();
}

constexpr bool canCount = AllocationCounter::available || LockCounter::available;

void setParameter (OstinelProcessor& p, const char* id, float plainValue)
{
    auto* param = p.getParameterTree().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

// A processor with the fixture library loaded, prepared for 256-sample blocks
// at 48 kHz and following a play head that rolls at 120 bpm in 4/4.
struct PlayingProcessor
{
    PlayingProcessor()
    {
        processor.getSampleManager().loadAll (0);
        processor.prepareToPlay (48000.0, 256);
        playHead.info.setIsPlaying (true);
        playHead.info.setBpm (120.0);
        playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
        processor.setPlayHead (&playHead);
    }
    ~PlayingProcessor() { processor.setPlayHead (nullptr); }

    // The play head's position for the next 256-sample block.
    void advance()
    {
        playHead.info.setPpqPosition (ppq);
        ppq += 256.0 / 48000.0 * 2.0;
    }

    OstinelProcessor processor;
    FakePlayHead playHead;
    double ppq = 0.0;
};
} // namespace

TEST (RealtimeSafety, CounterSeesAllocationsAndFrees)
{
    if (!AllocationCounter::available)
        GTEST_SKIP() << "a sanitizer owns the allocator";

    AllocationCounter::Scope scope;
    {
        juce::AudioBuffer<float> buffer (2, 64); // the framework's heap block: malloc
        std::vector<int> v (3);                  // operator new
    }
    EXPECT_GE (scope.counts().allocations, 2);
    EXPECT_GE (scope.counts().frees, 2);
}

// Every way of waiting for another thread that the counter knows is seen on
// the marked thread, each call once; try-locks are counted apart; another
// thread's locks are not counted. Without this the test below could pass
// because the counter had stopped working.
TEST (RealtimeSafety, CounterSeesLocksAndWaits)
{
    if (!LockCounter::available)
        GTEST_SKIP() << "a sanitizer intercepts the locks";

    std::mutex mutex;
    std::shared_mutex shared;
    std::condition_variable condition;
    juce::CriticalSection section;
    sem_t semaphore;
    sem_init (&semaphore, 0, 2);
    int futexWord = 0;
    const timespec noTime{};

    struct Case
    {
        const char* what;
        std::function<void()> act;
        long locks, tryLocks;
        const char* first;
    };
    const Case cases[]{
        {"std::mutex", [&] { const std::lock_guard lock (mutex); }, 1, 0, "pthread_mutex_lock"},
        {"juce::CriticalSection", [&] { const juce::ScopedLock lock (section); }, 1, 0, "pthread_mutex_lock"},
        {"std::shared_mutex, shared", [&] { const std::shared_lock lock (shared); }, 1, 0, "pthread_rwlock_rdlock"},
        {"std::shared_mutex", [&] { const std::lock_guard lock (shared); }, 1, 0, "pthread_rwlock_wrlock"},
        {"std::condition_variable",
         [&]
         {
             std::unique_lock lock (mutex);
             condition.wait_for (lock, std::chrono::microseconds (1));
         },
         2, 0, "pthread_mutex_lock"},
        {"sem_wait", [&] { sem_wait (&semaphore); }, 1, 0, "sem_wait"},
        // The word is not 1: the kernel returns at once, but the call is a wait.
        {"futex wait", [&] { syscall (SYS_futex, &futexWord, FUTEX_WAIT_PRIVATE, 1, &noTime); }, 1, 0, "futex"},
        {"std::rand", [] { static_cast<void> (std::rand()); }, 1, 0, "rand"},
        {"try-locks",
         [&]
         {
             if (mutex.try_lock())
                 mutex.unlock();
             if (shared.try_lock_shared())
                 shared.unlock_shared();
             sem_trywait (&semaphore);
         },
         0, 3, ""},
    };

    for (const auto& c : cases)
    {
        LockCounter::Scope scope;
        c.act();
        const auto counts = scope.counts();
        EXPECT_EQ (counts.locks, c.locks) << c.what;
        EXPECT_EQ (counts.tryLocks, c.tryLocks) << c.what;
        EXPECT_STREQ (counts.firstLock, c.first) << c.what;
    }
    sem_destroy (&semaphore);

    // Another thread locks while this one is marked: nothing is counted.
    std::atomic<int> stage{0};
    std::thread other (
        [&]
        {
            while (stage.load() == 0)
                std::this_thread::yield();
            for (int i = 0; i < 100; ++i)
            {
                const std::lock_guard lock (mutex);
            }
            stage.store (2);
        });
    {
        LockCounter::Scope scope;
        stage.store (1);
        while (stage.load() != 2)
            std::this_thread::yield();
        EXPECT_EQ (scope.counts().locks, 0);
    }
    other.join();
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    if (!canCount)
        GTEST_SKIP() << "a sanitizer owns the allocator and the locks";

    OstinelProcessor processor;
    processor.getSampleManager().loadAll (0);
    ASSERT_EQ (processor.getSampleManager().getState(), SampleManager::loaded);

    constexpr int maxBlock = 512;
    processor.prepareToPlay (48000.0, maxBlock);

    // Every stage busy: eight clappers, loose timing, a narrow image,
    // a decaying echo, tilt, presence, compression, pitch and a volume ramp.
    setParameter (processor, "clappers", 8.0f);
    setParameter (processor, "slop", 1.0f);
    setParameter (processor, "spread", 0.1f);
    setParameter (processor, "pan", 0.3f);
    setParameter (processor, "echo_level", 1.0f);
    setParameter (processor, "decay", 0.3f);
    setParameter (processor, "tilt", 0.5f);
    setParameter (processor, "mid_gain", 0.5f);
    setParameter (processor, "comp", 0.7f);
    setParameter (processor, "pitch", 3.0f);
    setParameter (processor, "volume", 0.8f);

    // Host blocks of many lengths, including longer ones than announced: at
    // 300 bpm a block of 16384 samples crosses six or seven step boundaries,
    // each of which the rhythm plays.
    const int blockSizes[]{512, 480, 128, 64, 1, 511, 300, 1024, 256, 2, 16 * maxBlock, 32 * maxBlock};
    const juce::uint8 sysex[]{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

    FakePlayHead playHead;
    playHead.info.setIsPlaying (true);
    playHead.info.setBpm (300.0);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
    processor.setPlayHead (&playHead);
    double ppq = 0.0;

    juce::AudioBuffer<float> buffer (2, 32 * maxBlock);
    float peak = 0.0f;

    // Hosts automate on the audio thread, right before the block, the way
    // the VST3 client does: set the value, then tell the parameter's
    // listeners (the processor's, which apply the change, among them).
    std::vector<juce::AudioProcessorParameter*> automatable;
    std::vector<juce::AudioProcessorParameter*> steps;
    for (auto* param : processor.getParameters())
        (param->isAutomatable() ? automatable : steps).push_back (param);
    ASSERT_EQ (automatable.size(), 18u); // all but "accent" and the steps
    ASSERT_EQ (steps.size(), 33u);

    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);

    for (int block = 0; block < 600; ++block)
    {
        const int n = blockSizes[static_cast<size_t> (block) % std::size (blockSizes)];
        buffer.setSize (2, n, false, false, true);

        // A dense stream: notes of all four clap types in several octaves.
        juce::MidiBuffer midi;
        for (int k = 0; k < 4; ++k)
        {
            const int note = 36 + 12 * ((block + k) % 5) + (k == 0 ? 0 : k == 1 ? 2 : k == 2 ? 4 : 5);
            midi.addEvent (
                juce::MidiMessage::noteOn (1 + k, note, static_cast<juce::uint8> (20 + (block * 7 + k * 31) % 108)),
                (k * n) / 4);
        }
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 977) % 16384), n - 1);
        if (block % 50 == 0)
            midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, sizeof (sysex)), 0);
        if (block % 40 == 0)
            processor.triggerPreview (100);

        // The message thread between blocks: the step editor and, now and
        // then, a project reload.
        steps[static_cast<size_t> (block) % steps.size()]->setValueNotifyingHost (static_cast<float> (block % 4) /
                                                                                  3.0f);
        if (block % 97 == 96)
            processor.setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));

        {
            AllocationCounter::Scope allocations;
            for (size_t i = 0; i < automatable.size(); ++i)
            {
                // Over the whole range of each parameter; the playing ones
                // (clappers, volume) never fall silent for long.
                const float value =
                    std::fmod (0.37f * static_cast<float> (block) + 0.11f * static_cast<float> (i), 1.0f);
                automatable[i]->setValue (value);
                automatable[i]->sendValueChangedMessageToListeners (value);
            }
            playHead.info.setPpqPosition (ppq);
            playHead.info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
            LockCounter::Scope locks;
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (realtimeSafe (allocations.counts(), locks.counts()))
                << "block " << block << " of " << n << " samples";
        }
        ppq += n * 300.0 / (60.0 * 48000.0);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        peak = std::max (peak, buffer.getMagnitude (0, n));
    }

    // The engine really played.
    EXPECT_GT (peak, 0.01f);
}

// With the editor open every control is registered: parameter, sequencer,
// settings and library callbacks reach it on the audio thread while the
// rhythm plays, automation moves every kind of control and the display
// changes mode. Still nothing is allocated, freed or locked.
TEST (RealtimeSafety, ProcessBlockWithAnOpenEditorNeitherAllocatesNorLocks)
{
    if (!canCount)
        GTEST_SKIP() << "a sanitizer owns the allocator and the locks";

    PlayingProcessor rig;
    auto& processor = rig.processor;
    ASSERT_EQ (processor.getSampleManager().getState(), SampleManager::loaded);
    setParameter (processor, "auto_rhythm", 1.0f);
    setParameter (processor, "clappers", 8.0f);

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    // Automation as a host sends it from its audio thread, one of each kind
    // of control: knobs, switches, the sound selector, the step row, the
    // crowd's layout and room.
    const char* automated[]{"sound",   "spread",   "pan",      "echo_level", "ambience_level",    "decay",
                            "pattern", "step_0_3", "step_1_7", "accent",     "close_mic_balance", "volume"};

    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < 400; ++block)
    {
        rig.advance();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + 2 * (block % 4), static_cast<juce::uint8> (100)), 10);

        {
            AllocationCounter::Scope allocations;
            auto* param = processor.getParameterTree().getParameter (
                automated[static_cast<size_t> (block) % std::size (automated)]);
            param->setValueNotifyingHost (static_cast<float> ((block * 37) % 101) / 100.0f);
            LockCounter::Scope locks;
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (realtimeSafe (allocations.counts(), locks.counts())) << "block " << block;
        }
    }
    EXPECT_EQ (processor.getSettings().getDisplayMode(), 1);
}

// A host may select a program inside its audio callback (the VST3 program
// parameter changes there) or on a worker: every program, again and again,
// on a thread of its own while the rhythm plays, with the editor open (its
// controls listen to every parameter). Nothing is allocated, freed or locked
// there; the message thread announces the values afterwards.
TEST (RealtimeSafety, SelectingProgramsOffTheMessageThreadNeitherAllocatesNorLocks)
{
    if (!canCount)
        GTEST_SKIP() << "a sanitizer owns the allocator and the locks";

    PlayingProcessor rig;
    auto& processor = rig.processor;
    ASSERT_EQ (processor.getSampleManager().getState(), SampleManager::loaded);
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    const int programs = processor.getNumPrograms();
    ASSERT_GT (programs, 16);
    ::testing::AssertionResult clean = ::testing::AssertionSuccess();
    float peak = 0.0f;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            for (int block = 0; block < 3 * programs; ++block)
            {
                rig.advance();
                juce::MidiBuffer midi;
                if (block % 8 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);

                AllocationCounter::Scope allocations;
                processor.setCurrentProgram (block % programs);
                LockCounter::Scope locks;
                processor.processBlock (buffer, midi);
                if (clean)
                    clean = realtimeSafe (allocations.counts(), locks.counts()) << " in block " << block;
                peak = std::max (peak, buffer.getMagnitude (0, 256));
            }
        });
    audio.join();

    EXPECT_TRUE (clean);
    EXPECT_GT (peak, 0.0f);
    // The last program is the one that stays, and the message thread can
    // still announce it.
    EXPECT_EQ (processor.getCurrentProgram(), (3 * programs - 1) % programs);
    processor.announcePresetValues();
}
