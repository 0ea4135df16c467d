#include "plugin/OstinelProcessor.h"
#include "rhythm/SimulatedHost.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

namespace
{
// A fresh processor driven by a running host transport; the sequencer's
// triggers are what the processor turns into claps.
class ProcessorRhythm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (host.sampleRate, host.blockSize);
        processor.setPlayHead (&playHead);
    }

    void TearDown() override { processor.setPlayHead (nullptr); }

    std::vector<Trigger> play (int blocks)
    {
        SequencerRecorder recorder (processor.getSequencer());
        juce::AudioBuffer<float> buffer (2, host.blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            const auto p = host.positionOfBlock (b);
            playHead.info.setBpm (p.bpm);
            playHead.info.setTimeSignature (
                juce::AudioPlayHead::TimeSignature{p.timeSigNumerator, p.timeSigDenominator});
            playHead.info.setIsPlaying (p.isPlaying);
            playHead.info.setTimeInSamples (p.timeInSamples);
            playHead.info.setPpqPosition (p.ppqPosition);
            playHead.info.setPpqPositionOfLastBarStart (p.ppqPositionOfLastBarStart);

            recorder.block = b;
            processor.processBlock (buffer, midi);
        }

        return recorder.triggers;
    }

    const SimulatedHost host{}; // 120 bpm, 4/4, 44.1 kHz, 512-sample blocks, from ppq 0
    FakePlayHead playHead;
    OstinelProcessor processor;
};
} // namespace

TEST_F (ProcessorRhythm, FreshInstanceClapsOnStepsFourAndTwelveOfEachBar)
{
    // ppq 1, 3, 5 and 7, the second and fourth beats of two bars (timeline samples
    // 22050, 66150, 110250 and 154350, each at its own sample).
    const std::vector<Trigger> expected{{43, 34, 80, 4}, {129, 102, 80, 12}, {215, 170, 80, 4}, {301, 238, 80, 12}};
    EXPECT_EQ (play (345), expected);
}

TEST_F (ProcessorRhythm, AutoRhythmOffPlaysNothing)
{
    auto* autoRhythm = processor.getParameterTree().getParameter ("auto_rhythm");
    autoRhythm->setValueNotifyingHost (0.0f);
    ASSERT_FALSE (processor.getSequencer().isEnabled());

    EXPECT_TRUE (play (345).empty());
}
