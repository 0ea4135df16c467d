#pragma once

#include "rhythm/Sequencer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <ostream>
#include <vector>

// A host transport for driving the sequencer: it runs from startPpq at a
// steady tempo, reports the position of each block's first sample and jumps
// back to the loop start whenever it reaches the loop end.
struct SimulatedHost
{
    double bpm = 120.0;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numerator = 4;
    int denominator = 4;
    double startPpq = 0.0;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;

    juce::AudioPlayHead::CurrentPositionInfo positionOfBlock (int block) const
    {
        return positionAt (static_cast<juce::int64> (block) * blockSize);
    }

    // The position of the timeline sample `sample` (counted from the start).
    juce::AudioPlayHead::CurrentPositionInfo positionAt (juce::int64 sample) const
    {
        juce::AudioPlayHead::CurrentPositionInfo p;
        p.resetToDefault();
        p.bpm = bpm;
        p.timeSigNumerator = numerator;
        p.timeSigDenominator = denominator;
        p.isPlaying = true;
        p.isLooping = looping;
        p.ppqLoopStart = loopStart;
        p.ppqLoopEnd = loopEnd;
        p.timeInSamples = sample;

        double ppq = startPpq + static_cast<double> (p.timeInSamples) * bpm / (60.0 * sampleRate);
        while (looping && loopEnd > loopStart && ppq >= loopEnd)
            ppq -= loopEnd - loopStart;

        // A host with an unusable time signature still reports 4/4 bar lines.
        const double bar = numerator > 0 && denominator > 0 ? numerator * 4.0 / denominator : 4.0;
        p.ppqPosition = ppq;
        p.ppqPositionOfLastBarStart = std::floor (ppq / bar) * bar;
        return p;
    }
};

// One sequencer trigger: the block it came in, its place and velocity, and
// the pattern step the sequencer reported as current.
struct Trigger
{
    int block = 0;
    int offset = 0;
    int velocity = 0;
    int step = 0;

    bool operator== (const Trigger&) const = default;
};

inline void PrintTo (const Trigger& t, std::ostream* os)
{
    *os << "{block " << t.block << ", offset " << t.offset << ", velocity " << t.velocity << ", step " << t.step << "}";
}

// Records the steps a sequencer plays, for as long as it exists.
class SequencerRecorder : public Sequencer::Player
{
public:
    explicit SequencerRecorder (Sequencer& s)
        : sequencer (s)
    {
        sequencer.setPlayer (this);
    }
    ~SequencerRecorder() override { sequencer.setPlayer (nullptr); }

    void stepTriggered (int velocity, int sampleOffset) noexcept override
    {
        triggers.push_back ({block, sampleOffset, velocity, sequencer.getCurrentStep()});
    }

    int block = 0; // set by the test before each block
    std::vector<Trigger> triggers;

private:
    Sequencer& sequencer;
};
