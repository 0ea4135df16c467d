/*
 * Wires a fixed chain: recording, stereo narrowing, panner, decay envelope and three peaking
 * filters in turn, so pulling a block from the last filter renders the whole echo. start picks the
 * take, delay, per-clap gain and enabled filters, and setPosition and setIncrement place and pitch
 * it. Prepare and release reach the chain only through the last filter, which forwards to its
 * source.
 */
#include "dsp/EchoChamber.h"

#include "dsp/EngineSettings.h"
#include "dsp/RoomPosition.h"
#include "samples/RecordingCatalogue.h"
#include "samples/SampleManager.h"

namespace
{
constexpr int brightSound = 1;
constexpr int softSound = 2;
} // namespace

EchoChamber::EchoChamber()
{
    stereoSpread.setSource (&sample);
    panner.setSource (&stereoSpread);
    envelope.setSource (&panner);
    eq1.setSource (&envelope);
    eq2.setSource (&eq1);
    eq3.setSource (&eq2);
}

void EchoChamber::setSettings (EngineSettings* s) noexcept
{
    settings = s;
    envelope.setSettings (s);
}

void EchoChamber::start (int sound, float g, int layer, int take, int delayFrames) noexcept
{
    const SampleManager* manager = settings != nullptr ? settings->getSampleManager() : nullptr;
    sample.setBuffer (manager != nullptr
                          ? manager->getSample (RecordingCatalogue::echoGroup, layer, RecordingCatalogue::echo, take)
                          : nullptr);
    sample.start (delayFrames);

    gain = g;
    // Soft enables only the 5 kHz cut, Bright the 640 Hz cut and the 1.8 kHz boost; any other
    // sound code bypasses all three.
    eq1.setEnabled (sound == softSound);
    eq2.setEnabled (sound == brightSound);
    eq3.setEnabled (sound == brightSound);

    stereoSpread.setWidth (StereoSpread::widthForSpread (settings != nullptr ? settings->getSpread() : 0.75f));
    envelope.start (delayFrames);
}

void EchoChamber::setPosition (float x) noexcept
{
    const float spread = settings != nullptr ? settings->getSpread() : 0.75f;
    const float pan = settings != nullptr ? settings->getPan() : 0.0f;
    panner.setPosition (roomPosition (x, spread, pan));
}

void EchoChamber::setIncrement (double step) noexcept
{
    sample.setIncrement (step);

    // step x rate / 96000 is the pitch ratio the step was made from.
    const auto scale = static_cast<float> (step * sampleRate / 96000.0);
    // Uses the rate stored by prepareToPlay. For example, a step of 1.0 at 48000 Hz gives a scale
    // of 0.5, halving each filter's centre.
    eq1.setFrequencyScale (scale);
    eq2.setFrequencyScale (scale);
    eq3.setFrequencyScale (scale);
}

const ParametricEQ& EchoChamber::getEQ (int index) const noexcept
{
    return index == 0 ? eq1 : (index == 1 ? eq2 : eq3);
}

void EchoChamber::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    eq3.prepareToPlay (samplesPerBlockExpected, rate);
    sampleRate = static_cast<float> (rate);
}

void EchoChamber::releaseResources() { eq3.releaseResources(); }

void EchoChamber::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // Returning here leaves the envelope and filter states where they were, since the chain is not
    // pulled.
    if (!sample.isPlaying())
    {
        info.clearActiveBufferRegion();
        return;
    }

    // Without settings the echo level is 0, so the recording plays silent.
    sample.setGain ((settings != nullptr ? settings->getEchoGain() : 0.0f) * gain);

    // At full width the narrowing does nothing and the panner's gains are
    // applied as the recording plays.
    const bool placeWhilePlaying = stereoSpread.getWidth() >= 1.0f;
    sample.setPlacement (placeWhilePlaying ? panner.getLeftGain() : 1.0f,
                         placeWhilePlaying ? panner.getRightGain() : 1.0f);
    // Moving the envelope's source past the narrowing and the panner keeps the panner's gains from
    // being applied a second time on top of the sample's placement.
    envelope.setSource (placeWhilePlaying ? static_cast<juce::AudioSource*> (&sample) : &panner);

    eq3.getNextAudioBlock (info);
}
