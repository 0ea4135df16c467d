/*
 * Plays one clap through two paths that sum in the output mixer. The close-mic sample is panned
 * directly. The room sample and the enveloped echo are mixed, widened and panned to a room
 * position. The clap's gain then scales the sum. Settings supply the sample manager, the mic
 * choice, spread, pan and per-mic gains; without settings no samples are found, so nothing sounds.
 */
#include "engine/Clapper.h"

#include "core/KV7Settings.h"
#include "engine/RoomPosition.h"
#include "samples/RecordingCatalogue.h"
#include "samples/SampleManager.h"

using RecordingCatalogue::condenser;
using RecordingCatalogue::echo;
using RecordingCatalogue::ribbon;
using RecordingCatalogue::room;
using RecordingCatalogue::snapGroup;

Clapper::Clapper()
{
    // Wires the graph once: close sample to closePanner, room sample and enveloped extra sample to
    // roomMixer, then stereoSpread, then roomPanner; both panners feed the output mixer, which
    // does not own them.
    closePanner.setSource (&closeSample);
    roomPanner.setSource (&stereoSpread);
    roomMixer.addInputSource (&roomSample, false);
    roomMixer.addInputSource (&envelope, false);
    outputMixer.addInputSource (&closePanner, false);
    outputMixer.addInputSource (&roomPanner, false);
    stereoSpread.setSource (&roomMixer);
    envelope.setSource (&extraSample);
}

void Clapper::setSettings (KV7Settings* s) noexcept
{
    settings = s;
    envelope.setSettings (s);
}

void Clapper::setPosition (float x) noexcept
{
    closePanner.setPosition (x);

    // Without settings a spread of 0.75 and a centred pan are used, the same spread default that
    // start() uses for the width.
    const float spread = settings != nullptr ? settings->getSpread() : 0.75f;
    const float pan = settings != nullptr ? settings->getPan() : 0.0f;
    roomPanner.setPosition (roomPosition (x, spread, pan));
}

void Clapper::setIncrement (double step) noexcept
{
    closeSample.setIncrement (step);
    roomSample.setIncrement (step);
    extraSample.setIncrement (step);
}

void Clapper::loadSamples (int group, int layer, int take) noexcept
{
    const SampleManager* manager = settings != nullptr ? settings->getSampleManager() : nullptr;
    const auto lookup = [&] (int g, int mic)
    { return manager != nullptr ? manager->getSample (g, layer, mic, take) : nullptr; };

    // Close mic index 0 picks the ribbon recording; any other index, or no settings, picks the
    // condenser. Only the snap group gets the echo layer, and every other group clears the extra
    // sample.
    const int closeMic = settings != nullptr && settings->getCloseMicIndex() == 0 ? ribbon : condenser;
    closeSample.setBuffer (lookup (group, closeMic));
    roomSample.setBuffer (lookup (group, room));
    extraSample.setBuffer (group == snapGroup ? lookup (snapGroup, echo) : nullptr);
}

void Clapper::start (int group, float g, int layer, int take, int delayFrames) noexcept
{
    gain = g;
    currentClap = {group, g, layer, take, delayFrames};

    // Samples are loaded before they are started because Sample::start does nothing while it has
    // no buffer.
    loadSamples (group, layer, take);
    closeSample.start (delayFrames);
    roomSample.start (delayFrames);
    extraSample.start (delayFrames);
    envelope.start (delayFrames);

    stereoSpread.setWidth (StereoSpread::widthForSpread (settings != nullptr ? settings->getSpread() : 0.75f));
}

void Clapper::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    outputMixer.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void Clapper::releaseResources() { outputMixer.releaseResources(); }

void Clapper::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (!isActive())
    {
        info.clearActiveBufferRegion();
        return;
    }

    // Mic gains are reread every block, so changes to the settings reach a clap that is already
    // sounding.
    if (settings != nullptr)
    {
        closeSample.setGain (settings->getCloseGain());
        roomSample.setGain (settings->getRoomGain());
        extraSample.setGain (settings->getEchoGain());
    }

    outputMixer.getNextAudioBlock (info);

    // The clap's gain is applied once to the summed mix, after every path has been rendered.
    for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
        info.buffer->applyGain (ch, info.startSample, info.numSamples, gain);
}
