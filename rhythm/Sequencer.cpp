#include "rhythm/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace
{
// A time signature with a part of 0 or less gives no usable bar; such a host
// is followed as if it were in 4/4.
double barLengthInQuarters (int numerator, int denominator) noexcept
{
    if (numerator <= 0 || denominator <= 0)
        return 4.0;

    return numerator * 4.0 / denominator;
}

int nonNegativeModulo (int value, int divisor) noexcept
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}
} // namespace

Sequencer::Sequencer()
{
    for (auto& pattern : patterns)
        for (int s = 0; s < numSteps; ++s)
            pattern[static_cast<size_t> (s)].store (defaultStepLevel (s), relaxed);
}

void Sequencer::process (int numSamples, const juce::AudioPlayHead::CurrentPositionInfo& position)
{
    // The step row shows the transport state, so it hears about every change,
    // even while the rhythm is off.
    if (position.isPlaying != wasPlaying.load (relaxed))
    {
        wasPlaying.store (position.isPlaying, relaxed);
        notifyChanged();
    }

    // Quarter notes per sample. Without a usable tempo the grid stands still:
    // no boundary is crossed inside a block and steps play only where the
    // host's position jumps.
    const double rate = sampleRate.load (relaxed);
    const double q = position.bpm > 0.0 && rate > 0.0 ? position.bpm / (rate * 60.0) : 0.0;
    const double blockLength = numSamples * q;

    if (!enabled.load (relaxed) || !position.isPlaying)
        return;

    const double barLength = barLengthInQuarters (position.timeSigNumerator, position.timeSigDenominator);
    const double shift = slide.load (relaxed) * 0.125;

    // During a count-in before the timeline start every host position is moved
    // up by whole bars, so the pattern runs as it will once the timeline starts.
    double barOffset = 0.0;
    double pos = position.ppqPosition;

    if (pos < 0.0)
    {
        barOffset = std::ceil (-pos / barLength) * barLength;
        pos += barOffset;
    }

    // Some hosts report the same position for consecutive blocks; take the
    // second as the continuation of the first.
    if (std::abs (pos - lastPosition) < static_cast<double> (1.0e-6f))
        pos += blockLength;

    double barStart = barOffset + position.ppqPositionOfLastBarStart;
    if (barStart > pos)
        barStart = 0.0;

    // The block as a window on the step grid; a positive slide plays every
    // step later, a negative one earlier.
    double start = pos - shift;
    double end = start + blockLength;

    // A block that runs past the loop end continues at the loop start. The
    // bar start then no longer applies; steps count from position 0.
    bool wrapped = false;
    const double loopEnd = barOffset + position.ppqLoopEnd;

    if (position.isLooping && loopEnd > pos)
    {
        const double loopStart = barOffset + position.ppqLoopStart;
        const bool startBeyond = start > loopEnd;

        if (startBeyond)
            start += loopStart - loopEnd;

        if (end > loopEnd)
        {
            end += loopStart - loopEnd;
            barStart = 0.0;
            wrapped = !startBeyond;
        }
    }

    // Step numbers count sixteenths from position 0; a bar holds stepsPerBar of
    // them. Longer bars restart the pattern after its last step, shorter ones
    // never reach it.
    const int stepsPerBar = std::max (1, static_cast<int> (stepsPerQuarter * barLength));
    const int firstStep = static_cast<int> (stepsPerQuarter * start);
    const int lastStepInBlock = static_cast<int> (stepsPerQuarter * end);

    const auto indexInBar = [&] (int stepNumber)
    {
        const double quarters = stepNumber / static_cast<double> (stepsPerQuarter);
        return nonNegativeModulo (static_cast<int> ((quarters - barStart) * stepsPerQuarter), stepsPerBar);
    };

    const int pattern = currentPattern.load (relaxed);
    int newLastStep = lastStepInBlock;

    if (firstStep != lastStep)
    {
        // Start, enabling or a jump: play the step under the block start at
        // once. A further boundary inside this block is not played.
        const int step = indexInBar (firstStep) % numSteps;
        currentStep.store (step, relaxed);

        if (const int velocity = velocityForLevel (getStep (pattern, step)); velocity > 0)
            notifyTriggered (velocity, 0);

        notifyChanged();
    }
    else if (firstStep != lastStepInBlock)
    {
        // One or more boundaries inside the block: the last step reached plays,
        // at the first boundary. A step landing exactly on the next bar line
        // is step 0 of that bar.
        const double stepQuarters = lastStepInBlock / static_cast<double> (stepsPerQuarter);
        const int indexBeforeWrap = stepQuarters == barStart + barLength ? 0 : indexInBar (lastStepInBlock);
        const int step = indexBeforeWrap % numSteps;
        currentStep.store (step, relaxed);

        if (const int velocity = velocityForLevel (getStep (pattern, step)); velocity > 0)
        {
            const double stepLength = 1.0 / stepsPerQuarter;
            const double distance = wrapped ? loopEnd - start : stepLength - std::fmod (start, stepLength);
            const double lastSample = std::max (0, numSamples - 1);
            const double offset = q > 0.0 ? std::clamp (distance / q, 0.0, lastSample) : 0.0;
            notifyTriggered (velocity, static_cast<int> (offset));
        }

        // During a count-in the in-bar index is kept, so the step reached as
        // the timeline crosses zero is not played a second time.
        newLastStep = barOffset > 0.0 ? indexBeforeWrap : lastStepInBlock;
        notifyChanged();
    }

    lastPosition = pos;
    lastStep = newLastStep;
}

void Sequencer::setEnabled (bool shouldBeEnabled)
{
    enabled.store (shouldBeEnabled, relaxed);
    notifyChanged();
}

void Sequencer::setStep (int pattern, int step, int level) noexcept
{
    if (pattern < 0 || pattern >= numPatterns || step < 0 || step >= numSteps)
        return;

    patterns[static_cast<size_t> (pattern)][static_cast<size_t> (step)].store (level, relaxed);
}

int Sequencer::getStep (int pattern, int step) const noexcept
{
    if (pattern < 0 || pattern >= numPatterns || step < 0 || step >= numSteps)
        return 0;

    return patterns[static_cast<size_t> (pattern)][static_cast<size_t> (step)].load (relaxed);
}

void Sequencer::notifyTriggered (int velocity, int sampleOffset)
{
    listeners.call ([&] (Listener& l) { l.sequencerTriggered (*this, velocity, sampleOffset); });
}

void Sequencer::notifyChanged()
{
    listeners.call ([this] (Listener& l) { l.sequencerChanged (*this); });
}
