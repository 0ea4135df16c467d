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
    // The step row shows the transport state, even while the rhythm is off.
    wasPlaying.store (position.isPlaying, relaxed);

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
    const double start = pos - shift;

    // A loop whose end lies ahead: where the host's position reaches the loop
    // end it continues at the loop start, and so does the grid. After a jump
    // the bar start no longer applies; steps count from position 0.
    const double loopStart = barOffset + position.ppqLoopStart;
    const double loopEnd = barOffset + position.ppqLoopEnd;
    const bool looping = position.isLooping && loopEnd > pos && loopEnd > loopStart && q > 0.0;

    const int stepsPerBar = std::max (1, static_cast<int> (stepsPerQuarter * barLength));
    const int pattern = currentPattern.load (relaxed);

    // Every event in the block (a step boundary, the loop's jump) lies t
    // samples after the block start and plays at sample floor (t): at its own
    // sample when it falls on one, else at the sample before it. An event at
    // the end of a block belongs to the next. Event times are snapped to a
    // thousandth of a sample, so rounding cannot move an event from one block
    // to another: whatever the block sizes, each plays at the same sample of
    // the timeline.
    constexpr double snap = 1.0e-3;
    const double tolerance = stepsPerQuarter * q * snap;
    // The last step number whose boundary lies before a grid position.
    const auto stepBefore = [&] (double quarters)
    { return static_cast<int> (std::ceil (stepsPerQuarter * quarters - tolerance)) - 1; };
    // The step under a grid position; just before 0 (a positive slide at the
    // timeline start) that is step 0, never a negative one.
    const auto stepUnder = [&] (double quarters) { return static_cast<int> (stepsPerQuarter * quarters + tolerance); };
    const auto sampleOf = [&] (double t)
    { return std::clamp (static_cast<int> (std::floor (t + snap)), 0, std::max (0, numSamples - 1)); };

    // Step numbers count sixteenths from position 0; a bar holds stepsPerBar
    // of them. Longer bars restart the pattern after its last step, shorter
    // ones never reach it. A step within rounding of a bar line is that bar's
    // first.
    const auto indexInBar = [&] (int stepNumber, double fromBarStart)
    {
        const double steps = (stepNumber / static_cast<double> (stepsPerQuarter) - fromBarStart) * stepsPerQuarter;
        const double nearest = std::round (steps);
        const int index = std::abs (steps - nearest) < 1.0e-9 ? static_cast<int> (nearest) : static_cast<int> (steps);
        return nonNegativeModulo (index, stepsPerBar);
    };

    const auto play = [&] (int stepNumber, double fromBarStart, int sampleOffset)
    {
        const int step = indexInBar (stepNumber, fromBarStart) % numSteps;
        currentStep.store (step, relaxed);
        if (const int velocity = velocityForLevel (getStep (pattern, step)); velocity > 0)
            if (auto* p = player.load (relaxed))
                p->stepTriggered (velocity, sampleOffset);
    };

    // The last step reached is kept in timeline steps, without the count-in's
    // whole bars, so the crossing of zero continues the count-in's grid.
    const int countInSteps = static_cast<int> (std::lround (stepsPerQuarter * barOffset));

    // The block continues the last one when the step reached there is the one
    // before the block start (or the one under it, played at once before).
    // Otherwise (start, enabling, a jump of the host) the step under the block
    // start plays at once.
    int reached = stepUnder (start);
    if (const int before = stepBefore (start); lastStep == before - countInSteps)
        reached = before;
    else if (lastStep != reached - countInSteps)
        play (reached, barStart, 0);

    // Then every boundary inside the block, in order, each at its own sample,
    // segment by segment: a segment ends where the block ends or where the
    // host reaches the loop end.
    double segmentSamples = 0.0; // where the segment starts, in samples of the block
    double segmentHost = pos;    // the host's position there
    double segmentBarStart = barStart;
    for (int jumps = 0;; ++jumps)
    {
        const double segmentStart = segmentHost - shift;
        const double jumpAt = looping ? segmentSamples + (loopEnd - segmentHost) / q : 0.0;
        const bool jumpsHere = looping && jumpAt < numSamples - snap && jumps < maxLoopJumpsPerBlock;
        const double segmentEnd = segmentStart + ((jumpsHere ? jumpAt : numSamples) - segmentSamples) * q;

        // A boundary that coincides with the loop end gives way to the jump.
        // Never more boundaries than samples: a tempo that puts several in
        // one sample plays the last of them.
        const int last = stepBefore (segmentEnd);
        for (int k = std::max (reached + 1, last - numSamples + 1); k <= last; ++k)
        {
            reached = k;
            play (k, segmentBarStart,
                  sampleOf (segmentSamples + (k / static_cast<double> (stepsPerQuarter) - segmentStart) / q));
        }

        if (!jumpsHere)
            break;

        segmentSamples = jumpAt;
        segmentHost = loopStart;
        segmentBarStart = 0.0;
        reached = stepUnder (loopStart - shift);
        play (reached, segmentBarStart, sampleOf (jumpAt));
    }

    lastPosition = pos;
    lastStep = reached - countInSteps;
}

void Sequencer::setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled, relaxed); }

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
