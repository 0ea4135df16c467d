#include "plugin/OstinelProcessor.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
class Processor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A stopped transport keeps the auto-rhythm out of the trigger counts.
        processor.prepareToPlay (44100.0, 512);
    }

    void render (juce::MidiBuffer& midi, int numSamples = 512)
    {
        buffer.setSize (2, numSamples, false, false, true);
        processor.processBlock (buffer, midi);
    }

    void render (int numSamples = 512)
    {
        juce::MidiBuffer none;
        render (none, numSamples);
    }

    int totalTriggers() const
    {
        int n = 0;
        for (int i = 0; i < VoicePool::numDirectors; ++i)
            n += processor.getVoicePool().getDirector (i).getTriggerCount();
        return n;
    }

    Director::Trigger lastTrigger() const
    {
        const auto& pool = processor.getVoicePool();
        return pool.getDirector (pool.getRotationIndex()).getLastTrigger();
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    OstinelProcessor processor;
    juce::AudioBuffer<float> buffer;
};
} // namespace

TEST_F (Processor, BusesAndIdentity)
{
    EXPECT_EQ (processor.getName(), JucePlugin_Name);
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    // "Default" first, then the factory presets (PresetsTest.cpp).
    EXPECT_GE (processor.getNumPrograms(), 17);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (Processor, NoteClassesChooseTheClapType)
{
    struct Case
    {
        int note;
        int sound; // -1: no clap
    };

    const Case cases[]{{60, 0},  {72, 0},  {84, 0},  {0, 0},   {62, 1},  {64, 2},  {65, 3},  {127, -1},
                       {61, -1}, {63, -1}, {66, -1}, {67, -1}, {68, -1}, {69, -1}, {70, -1}, {71, -1}};

    for (const auto& c : cases)
    {
        const int before = totalTriggers();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (5, c.note, static_cast<juce::uint8> (99)), 17);
        render (midi);

        if (c.sound < 0)
        {
            EXPECT_EQ (totalTriggers(), before) << "note " << c.note;
        }
        else
        {
            ASSERT_EQ (totalTriggers(), before + 1) << "note " << c.note;
            EXPECT_EQ (lastTrigger().sound, c.sound);
            EXPECT_EQ (lastTrigger().velocity, 99);
            EXPECT_EQ (lastTrigger().sampleOffset, 17);
        }
    }
}

TEST_F (Processor, VelocityZeroNoteOffsAndOtherEventsDoNothing)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (0)), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 2);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 3);
    const juce::uint8 sysex[]{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, sizeof (sysex)), 4);
    render (midi);
    EXPECT_EQ (totalTriggers(), 0);
}

TEST_F (Processor, TriggersRotateThroughTheEightDirectors)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < 9; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), i);

    render (midi);

    // The first trigger goes to Director 1, the ninth restarts at Director 1.
    const auto& pool = processor.getVoicePool();
    EXPECT_EQ (pool.getRotationIndex(), 1);
    EXPECT_EQ (pool.getDirector (1).getTriggerCount(), 2);
    for (int i : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ (pool.getDirector (i).getTriggerCount(), 1) << i;

    // The preview shares the rotation.
    processor.triggerPreview (64);
    render();
    EXPECT_EQ (pool.getRotationIndex(), 2);
    EXPECT_EQ (pool.getDirector (2).getTriggerCount(), 2);
}

TEST_F (Processor, PitchWheelAndPitchParameterSetThePlaybackRate)
{
    struct Case
    {
        int wheel;
        float pitch;
        float rate;
    };

    const Case cases[]{
        {8192, 0.0f, 1.0f},
        {16383, 7.0f, std::pow (2.0f, 7.0f / 12.0f)}, // the sum is limited to 7 semitones
        {0, 0.0f, std::pow (2.0f, -7.0f / 12.0f)},
        {0, -7.0f, std::pow (2.0f, -7.0f / 12.0f)},
        {8192 + 4096, 0.0f, std::pow (2.0f, 3.5f / 12.0f)},
        {8192, 0.5f, std::pow (2.0f, 0.5f / 12.0f)},
    };

    for (const auto& c : cases)
    {
        setParameter ("pitch", c.pitch);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::pitchWheel (3, c.wheel), 0);
        render (midi);
        EXPECT_NEAR (processor.getSettings().getPlaybackRate(), c.rate, 1e-5f) << c.wheel << " " << c.pitch;
    }
}

TEST_F (Processor, PreviewPlaysTheCurrentSoundAndHoldsForAnEighthBeat)
{
    setParameter ("sound", 2.0f);
    processor.triggerPreview (77);
    render (512);

    ASSERT_EQ (totalTriggers(), 1);
    EXPECT_EQ (lastTrigger().sound, 2);
    EXPECT_EQ (lastTrigger().velocity, 77);
    EXPECT_EQ (lastTrigger().sampleOffset, 0);
    // 44100 x 0.125 x 60 / 120 = 2756 samples, less the starting block.
    EXPECT_EQ (processor.getPreviewSamplesLeft(), 2756 - 512);

    processor.triggerPreview (90); // still sounding: dropped
    render (512);
    EXPECT_EQ (totalTriggers(), 1);

    while (processor.getPreviewSamplesLeft() > 0)
        render (512);

    processor.triggerPreview (90);
    render (512);
    EXPECT_EQ (totalTriggers(), 2);
}

// The pad's requests come from the message thread while the audio thread
// takes them. Blocks longer than the preview length (2756 samples) free the
// pad at every block, so requests keep arriving right as one is taken: every
// accepted request must play exactly once, and a refused one not at all.
TEST_F (Processor, PreviewRequestsRacingTheAudioThreadPlayExactlyOnce)
{
    std::atomic<bool> audioDone{false};
    std::atomic<int> accepted{0};
    int refused = 0;

    std::thread messageThread (
        [&]
        {
            while (!audioDone.load())
            {
                if (processor.triggerPreview (static_cast<juce::uint8> (1 + (accepted + refused) % 127)))
                    ++accepted;
                else
                    ++refused;
            }
        });

    for (int block = 0; block < 1000000 && accepted.load() < 500; ++block)
        render (4096);

    audioDone = true;
    messageThread.join();
    render (4096); // a request accepted after the last block above

    EXPECT_GE (accepted.load(), 500);
    EXPECT_GT (refused, 0);
    EXPECT_EQ (totalTriggers(), accepted.load());
}

TEST_F (Processor, PlayHeadFeedsTheSettings)
{
    render();
    EXPECT_EQ (processor.getSettings().getTempo(), 120.0f);
    EXPECT_EQ (processor.getSettings().getTimeSigNumerator(), 4);
    EXPECT_EQ (processor.getSettings().getTimeSigDenominator(), 4);
    EXPECT_FALSE (processor.isHostPlaying());

    FakePlayHead playHead;
    playHead.info.setBpm (93.0);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{7, 8});
    playHead.info.setIsPlaying (true);
    processor.setPlayHead (&playHead);
    render();
    EXPECT_EQ (processor.getSettings().getTempo(), 93.0f);
    EXPECT_EQ (processor.getSettings().getTimeSigNumerator(), 7);
    EXPECT_EQ (processor.getSettings().getTimeSigDenominator(), 8);
    EXPECT_TRUE (processor.isHostPlaying());

    // A block without a report continues the last one.
    playHead.present = false;
    render();
    EXPECT_EQ (processor.getSettings().getTempo(), 93.0f);
    EXPECT_EQ (processor.getSettings().getTimeSigNumerator(), 7);
    EXPECT_TRUE (processor.isHostPlaying());

    // No play head at all: the defaults again.
    processor.setPlayHead (nullptr);
    render();
    EXPECT_EQ (processor.getSettings().getTempo(), 120.0f);
    EXPECT_EQ (processor.getSettings().getTimeSigNumerator(), 4);
    EXPECT_FALSE (processor.isHostPlaying());
    processor.setPlayHead (&playHead);

    // A broken time signature counts as 4/4.
    playHead.present = true;
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{0, -2});
    render();
    EXPECT_EQ (processor.getSettings().getTimeSigNumerator(), 4);
    EXPECT_EQ (processor.getSettings().getTimeSigDenominator(), 4);
    processor.setPlayHead (nullptr);
}

TEST_F (Processor, ZeroTempoPreviewDoesNotHoldBack)
{
    FakePlayHead playHead;
    playHead.info.setBpm (0.0);
    processor.setPlayHead (&playHead);

    processor.triggerPreview (100);
    render();
    EXPECT_EQ (totalTriggers(), 1);
    EXPECT_EQ (processor.getPreviewSamplesLeft(), 0);

    playHead.info.setBpm (-30.0);
    processor.triggerPreview (100);
    render();
    EXPECT_EQ (totalTriggers(), 2);
    processor.setPlayHead (nullptr);
}

TEST_F (Processor, OutputIsSilentAndFiniteWithoutRecordings)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (127)), 0);
    render (midi);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 0.0f);
}

TEST_F (Processor, OutputGainRampsOverFiftyMilliseconds)
{
    setParameter ("volume", 0.0f);
    render (1); // the new target is picked up in the block
    // One sample into a 2205-sample ramp from the default's 0.7 toward 0.
    EXPECT_NEAR (processor.getOutputGain(), 0.7f - 0.7f / 2205.0f, 1e-5f);

    for (int i = 0; i < 5; ++i)
        render (441);
    EXPECT_EQ (processor.getOutputGain(), 0.0f);
}

// A host that reports its position only when the transport changes (a start,
// a stop): the rhythm keeps its grid between reports and stops with the host.
TEST_F (Processor, RhythmFollowsAHostThatReportsOnlyTransportChanges)
{
    FakePlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
    playHead.info.setPpqPosition (0.0);
    playHead.info.setTimeInSamples (0);
    playHead.info.setIsPlaying (true);
    processor.setPlayHead (&playHead);

    // 44100 Hz at 120 bpm: a quarter is 22050 samples; the default pattern
    // claps on steps 4 and 12, the beats two and four.
    std::vector<int> clapSamples; // timeline samples
    const auto renderBlocks = [&] (int firstBlock, int count)
    {
        for (int block = firstBlock; block < firstBlock + count; ++block)
        {
            const int before = totalTriggers();
            render();
            playHead.present = false;
            if (totalTriggers() != before)
                clapSamples.push_back (block * 512 + lastTrigger().sampleOffset);
        }
    };

    renderBlocks (0, 8 * 22050 / 512);
    // Offsets are truncated, which may put a clap one sample early.
    const std::vector<int> expected{22050, 66150, 110250, 154350};
    ASSERT_EQ (clapSamples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (clapSamples[i], expected[i], 1) << "clap " << i;

    // The host reports a stop: nothing more.
    clapSamples.clear();
    playHead.present = true;
    playHead.info.setIsPlaying (false);
    renderBlocks (1000, 4 * 22050 / 512);
    EXPECT_TRUE (clapSamples.empty());
    EXPECT_FALSE (processor.isHostPlaying());
    processor.setPlayHead (nullptr);
}

// A host whose play head reports tempo and transport but no position in
// quarter notes (the LV2 client with a host that sends bar and beat instead):
// the position the format layer supplies before each block puts the claps on
// the beats; without it the rhythm has no grid to follow.
TEST_F (Processor, RhythmFollowsASuppliedPositionWhenThePlayHeadHasNone)
{
    FakePlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
    playHead.info.setIsPlaying (true);
    processor.setPlayHead (&playHead);

    for (const bool supply : {true, false})
    {
        SCOPED_TRACE (supply ? "supplied" : "not supplied");
        processor.prepareToPlay (44100.0, 512);
        std::vector<int> clapSamples;
        for (int block = 0; block < 4 * 22050 / 512; ++block)
        {
            if (supply)
                processor.supplyHostQuarterNotes (block * 512 / 22050.0);
            const int before = totalTriggers();
            render();
            if (totalTriggers() != before)
                clapSamples.push_back (block * 512 + lastTrigger().sampleOffset);
        }

        if (supply)
        {
            ASSERT_EQ (clapSamples.size(), 2u);
            EXPECT_NEAR (clapSamples[0], 22050, 1);
            EXPECT_NEAR (clapSamples[1], 66150, 1);
        }
        else
        {
            EXPECT_LE (clapSamples.size(), 1u);
        }
    }
    processor.setPlayHead (nullptr);
}
