/*
 * Renders the source, filters each of up to two channels through a state-variable filter into
 * scratch, then crossfades the dry block toward that filtered copy. getCutoff and targetMixFor
 * turn the tilt into a cutoff and a wet mix. prepareToPlay scales the cutoff ranges to the sample
 * rate and sizes scratch, and the filter state and wetMix carry from one block to the next.
 */
#include "dsp/Tilter.h"

#include <cmath>

float Tilter::prewarp (float l) noexcept
{
    const float l2 = l * l;
    // Odd polynomial in Horner form on l squared; its linear term pi matches tan (pi * l) for
    // small l.
    return ((55.787388f * l2 + 10.108047f) * l2 + 3.1415927f) * l;
}

void Tilter::StateVariableFilter::setCutoff (float normalisedCutoff) noexcept
{
    g = prewarp (normalisedCutoff);
    // k = 2 makes d = 1 / (1 + g)^2, the standard 1 / (1 + k g + g^2) for this damping.
    k = 2.0f;
    d = 1.0f / (1.0f + 2.0f * g + g * g);
}

float Tilter::getCutoff (float h) const noexcept
{
    if (h < 0.0f)
    {
        // At h = -0.5, a = 0.5 and the cutoff is base + 0.125 x lowRange, (440 + 1625) / sr; h =
        // -1 gives just base.
        const float a = h + 1.0f;
        return base + a * a * a * lowRange;
    }

    return base + h * h * h * highRange;
}

float Tilter::targetMixFor (float h) noexcept
{
    // Example: h = -0.1 gives (-0.05) / -0.1 = 0.5.
    if (h < 0.0f)
        return h > -0.05f ? 0.0f : (h > -0.15f ? (h + 0.05f) / -0.1f : 1.0f);

    return h < 0.05f ? 0.0f : (h < 0.15f ? (h - 0.05f) / 0.1f : 1.0f);
}

void Tilter::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);

    const auto sr = static_cast<float> (sampleRate);
    base = 440.0f / sr;
    lowRange = 13000.0f / sr;
    highRange = 5000.0f / sr;
    scratch.setSize (2, juce::jmax (1, samplesPerBlockExpected));
    leftFilter.reset();
    rightFilter.reset();
}

void Tilter::releaseResources()
{
    leftFilter.reset();
    rightFilter.reset();
    if (source != nullptr)
        source->releaseResources();
}

void Tilter::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    source->getNextAudioBlock (info);

    const int n = info.numSamples;
    // Only a longer block than prepared needs new memory; a shorter one reuses it.
    if (scratch.getNumChannels() != 2 || scratch.getNumSamples() < n)
        scratch.setSize (2, n, false, false, true);

    const float h = amount;
    // A tilt within 0.001 of zero leaves the rendered block dry, with the filters and wetMix
    // untouched.
    if (std::abs (h) <= 0.001f || n <= 0)
        return;

    const bool lowPass = h < 0.0f;
    const float l = getCutoff (h);
    const float m = targetMixFor (h);

    leftFilter.setCutoff (l);
    rightFilter.setCutoff (l);

    const int numChannels = juce::jmin (2, info.buffer->getNumChannels());
    StateVariableFilter* filters[2]{&leftFilter, &rightFilter};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& f = *filters[ch];
        const float* in = info.buffer->getReadPointer (ch, info.startSample);
        float* out = scratch.getWritePointer (ch);
        // Coefficients and state go into locals for the inner loop; the state is stored back
        // afterwards so it carries into the next block.
        const float g = f.g, k = f.k, d = f.d;
        float s1 = f.s1, s2 = f.s2;

        for (int i = 0; i < n; ++i)
        {
            const float hp = (in[i] - (k + g) * s1 - s2) * d;
            const float p1 = g * hp;
            const float bp = p1 + s1;
            s1 = bp + p1;
            const float p2 = g * bp;
            const float lp = p2 + s2;
            s2 = lp + p2;
            out[i] = lowPass ? lp : hp;
        }

        f.s1 = s1;
        f.s2 = s2;
    }

    // mix grows before each frame, so the last frame uses exactly m: a change from 0 to 1 over 256
    // frames adds 1/256 per frame.
    const float step = (m - wetMix) / static_cast<float> (n);
    float* io[2]{};
    const float* wet[2]{};
    for (int ch = 0; ch < numChannels; ++ch)
    {
        io[ch] = info.buffer->getWritePointer (ch, info.startSample);
        wet[ch] = scratch.getReadPointer (ch);
    }

    float mix = wetMix;
    for (int i = 0; i < n; ++i)
    {
        mix += step;
        for (int ch = 0; ch < numChannels; ++ch)
            io[ch][i] += (wet[ch][i] - io[ch][i]) * mix;
    }
    wetMix = mix;
}
