/*
 * Renders directorMix through a presence peaking EQ, the tilt EQ, a smoothed makeup gain and a
 * stereo-linked compressor, and starts each trigger on the next director in rotation.
 * prepareToPlay sizes renderBuffer; before it runs, getNextAudioBlock only outputs silence. Blocks
 * are rendered in pieces of renderBuffer's length and copied to the destination. The settings are
 * read again for every piece.
 */
#include "dsp/VoicePool.h"

#include "dsp/EngineSettings.h"
#include "dsp/Silence.h"

#include <cmath>

VoicePool::VoicePool (EngineSettings* s)
    : settings (s)
{
    for (auto& d : directors)
    {
        // Every director gets the same settings pointer and notifier.
        d.setSettings (settings);
        d.setNotifier (&notifier);
        d.setRandom (random);
    }

    presenceEQ.setEnabled (true);
    presenceEQ.setSource (&directorMix);
    tiltEQ.setSource (&presenceEQ);
    compressor.setAttack (10.0);
    compressor.setRelease (40.0);
}

void VoicePool::trigger (int sound, int velocity, int sampleOffset) noexcept
{
    // The count is clamped to 1..numDirectors and the index advances before use: with 3 directors
    // and index 2, the next trigger goes to director 0.
    const int count = juce::jlimit (1, numDirectors, settings->getDirectorCount());
    rotationIndex = (rotationIndex + 1) % count;
    directors[static_cast<size_t> (rotationIndex)].trigger (sound, velocity, sampleOffset);
}

void VoicePool::setRandomSeed (std::uint32_t seed) noexcept
{
    random.seed (seed);
    for (auto& d : directors)
        d.forgetSpareDraw();
}

void VoicePool::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // A host reporting no block size gets defaultBlockSize frames.
    const int blockSize = samplesPerBlockExpected > 0 ? samplesPerBlockExpected : defaultBlockSize;
    renderBuffer.setSize (2, blockSize);

    tiltEQ.prepareToPlay (blockSize, sampleRate);

    compressor.setSampleRate (sampleRate);
    compressor.resetState();

    // The makeup gain ramps over 0.1 s, 4800 frames at 48 kHz; jumping to its target afterwards
    // makes a re-prepare start without a ramp.
    makeupGain.reset (static_cast<int> (std::floor (sampleRate * 0.1)));
    makeupGain.setCurrentAndTargetValue (makeupGain.getTargetValue());
}

void VoicePool::releaseResources() { tiltEQ.releaseResources(); }

void VoicePool::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& dest = *info.buffer;
    const int chunkSize = renderBuffer.getNumSamples();

    // Without a prepared renderBuffer or without output channels, the region is cleared.
    if (chunkSize == 0 || dest.getNumChannels() == 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    // A block longer than prepared is rendered in pieces; the voices carry
    // their delays and positions from one piece to the next.
    for (int done = 0; done < info.numSamples;)
    {
        const int n = std::min (chunkSize, info.numSamples - done);
        renderChunk (n);

        const int start = info.startSample + done;
        if (dest.getNumChannels() == 1)
        {
            // Mono output takes the average of the two rendered channels.
            dest.copyFrom (0, start, renderBuffer, 0, 0, n);
            dest.addFrom (0, start, renderBuffer, 1, 0, n);
            dest.applyGain (0, start, n, 0.5f);
        }
        else
        {
            dest.copyFrom (0, start, renderBuffer, 0, 0, n);
            dest.copyFrom (1, start, renderBuffer, 1, 0, n);
            for (int ch = 2; ch < dest.getNumChannels(); ++ch)
                dest.clear (ch, start, n);
        }

        done += n;
    }
}

void VoicePool::renderChunk (int numSamples) noexcept
{
    auto& s = *settings;

    // Presence 1 gives a +12 dB peak, and its centre follows the playback rate: rate 1 gives 3150
    // Hz.
    presenceEQ.setGain (s.getPresence() * 12.0f);
    presenceEQ.setFrequency (s.getPlaybackRate() * 3150.0f);
    tiltEQ.setAmount (s.getTilt() * 0.6f);

    tiltEQ.getNextAudioBlock (juce::AudioSourceChannelInfo (&renderBuffer, 0, numSamples));

    // Only a changed compression value is redesigned: k = 1 gives threshold -36 dB, ratio 1/15.8
    // and a makeup target of 10^(8.6/20), about 2.69; k = 0 gives -10.5 dB, 1/2.95 and 1.
    if (const float k = s.getCompression(); k != lastCompression)
    {
        lastCompression = k;
        compressor.setThreshold (-10.5 - 25.5 * k);
        compressor.setRatio (1.0 / (12.85 * k + 2.95));
        makeupGain.setTargetValue (std::pow (10.0f, 8.6f * k / 20.0f));
    }

    float* left = renderBuffer.getWritePointer (0);
    float* right = renderBuffer.getWritePointer (1);

    // While the gain ramps, each frame takes the next value; once settled, a gain of exactly 1
    // skips the multiply.
    if (makeupGain.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = makeupGain.getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }
    else if (const float g = makeupGain.getCurrentValue(); g != 1.0f)
    {
        juce::FloatVectorOperations::multiply (left, g, numSamples);
        juce::FloatVectorOperations::multiply (right, g, numSamples);
    }

    // A resting compressor leaves silence exactly as it is.
    if (lastCompression > 0.0f && !(compressor.isAtRest() && isSilent (renderBuffer, 0, numSamples)))
        for (int i = 0; i < numSamples; ++i)
            compressor.process (left[i], right[i]);
}
