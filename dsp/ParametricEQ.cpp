/*
 * Runs a stereo peaking filter as one AudioSource stage. It pulls the source's block and, when
 * enabled, passes channels 0 and 1 each through its own biquad section. Setters only record a
 * value and raise a dirty flag. Coefficients are rebuilt in prepareToPlay and at the start of the
 * next enabled block, from gain, bandwidth and frequency times the frequency scale, at the rate
 * given to prepareToPlay.
 */
#include "dsp/ParametricEQ.h"

#include "dsp/Silence.h"

#include <cmath>

void ParametricEQ::Section::design (double fs, double f, double bw, double gainDb, int type) noexcept
{
    designRate = fs;
    designFrequency = f;
    designBandwidth = bw;
    designGain = gainDb;
    designType = type;

    // At or above Nyquist sin w is zero or negative and the design turns into
    // NaN or an unstable filter (a pitched-up echo EQ at a very low host rate
    // can get there); keep the centre just below it.
    const double centre = juce::jlimit (1.0, 0.49 * fs, f);

    // For example, -6 dB gives A ≈ 0.708, and 0 dB gives A = 1.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = juce::MathConstants<double>::twoPi * centre / fs;
    const double sinW = std::sin (w);
    const double cosW = std::cos (w);
    const double alpha = sinW * std::sinh (0.34657359027997264 * bw * w / sinW);

    // Dividing every coefficient by a0 leaves the difference equation with a leading output
    // coefficient of 1.
    const double a0 = 1.0 + alpha / A;
    // At 0 dB, A is 1 and the b coefficients equal the a ones, so the section passes its input
    // unchanged.
    b0 = (1.0 + alpha * A) / a0;
    b1 = (-2.0 * cosW) / a0;
    b2 = (1.0 - alpha * A) / a0;
    a1 = (-2.0 * cosW) / a0;
    a2 = (1.0 - alpha / A) / a0;
}

void ParametricEQ::Section::process (float* samples, int numSamples) noexcept
{
    // The history is worked on in local doubles and written back once after the loop.
    double h1 = x1, h2 = x2, o1 = y1, o2 = y2;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double y = b0 * x + b1 * h1 + b2 * h2 - a1 * o1 - a2 * o2;
        h2 = h1;
        h1 = x;
        o2 = o1;
        o1 = y;
        samples[i] = static_cast<float> (y);
    }

    x1 = h1;
    x2 = h2;
    y1 = o1;
    y2 = o2;
}

ParametricEQ::ParametricEQ (float gainDb, float frequencyHz, float bandwidthOctaves) noexcept
    : gain (gainDb)
    , frequency (frequencyHz)
    , bandwidth (bandwidthOctaves)
{
}

void ParametricEQ::setGain (float dB) noexcept { setAndMarkDirty (gain, dB); }

void ParametricEQ::setFrequency (float hz) noexcept { setAndMarkDirty (frequency, hz); }

void ParametricEQ::setFrequencyScale (float scale) noexcept { setAndMarkDirty (frequencyScale, scale); }

void ParametricEQ::setBandwidth (float octaves) noexcept { setAndMarkDirty (bandwidth, octaves); }

void ParametricEQ::setAndMarkDirty (float& field, float value) noexcept
{
    // Only a real change costs a redesign.
    if (value != field)
    {
        field = value;
        dirty = true;
    }
}

void ParametricEQ::redesign() noexcept
{
    // For example, 640 Hz at scale 1.5 designs the section at 960 Hz.
    const double f = static_cast<double> (frequency) * frequencyScale;
    left.design (sampleRate, f, bandwidth, gain, filterType);
    right.design (sampleRate, f, bandwidth, gain, filterType);
    dirty = false;
}

void ParametricEQ::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    sampleRate = static_cast<float> (rate);
    // Designing here clears the dirty flag, so the first block needs no redesign.
    redesign();
    // A new stream starts from silence.
    left.reset();
    right.reset();

    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, rate);
}

void ParametricEQ::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void ParametricEQ::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source != nullptr)
        source->getNextAudioBlock (info);
    else
        info.clearActiveBufferRegion();

    // While disabled, the source's output passes through untouched and any pending redesign waits
    // until the filter is enabled again.
    if (!enabled)
        return;

    // Both sections share one design, rebuilt here on the rendering thread, so a parameter change
    // takes effect from the next enabled block.
    if (dirty)
        redesign();

    auto& buffer = *info.buffer;

    // At rest, silence stays silence (exactly): idle engines skip the work.
    if (left.isAtRest() && right.isAtRest() && isSilent (buffer, info.startSample, info.numSamples))
        return;

    // A mono buffer is filtered by the left section only.
    if (buffer.getNumChannels() > 0)
        left.process (buffer.getWritePointer (0, info.startSample), info.numSamples);
    if (buffer.getNumChannels() > 1)
        right.process (buffer.getWritePointer (1, info.startSample), info.numSamples);
}
