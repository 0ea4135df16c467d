/*
 * Drives one clapper's three sample players, two panners, stereo spread and echo envelope from the
 * shared EngineSettings. start attaches a take's recordings through loadSamples and starts every
 * part at the same delay. render rereads the gains from the settings, builds the room path in the
 * lent scratch, adds the placed close path to it, and scales the sum by the clap's gain into the
 * output. setSettings comes first: without settings the spread is 0.75, the pan 0, and every
 * recording lookup yields null.
 */
#include "dsp/Clapper.h"

#include "dsp/EngineSettings.h"
#include "dsp/RoomPosition.h"
#include "dsp/ScaleInto.h"
#include "samples/RecordingCatalogue.h"
#include "samples/SampleManager.h"

using RecordingCatalogue::condenser;
using RecordingCatalogue::echo;
using RecordingCatalogue::ribbon;
using RecordingCatalogue::room;
using RecordingCatalogue::snapGroup;

// The envelope reads the echo player as its source, so Snap's echo reaches the room path only
// through the envelope.
Clapper::Clapper() { envelope.setSource (&extraSample); }

void Clapper::setSettings (EngineSettings* s) noexcept
{
    settings = s;
    envelope.setSettings (s);
}

void Clapper::setPosition (float x) noexcept
{
    closePanner.setPosition (x);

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
    // condenser.
    const int closeMic = settings != nullptr && settings->getCloseMicIndex() == 0 ? ribbon : condenser;
    closeSample.setBuffer (lookup (group, closeMic));
    roomSample.setBuffer (lookup (group, room));
    // Only Snap gets an echo recording inside the clapper; every other group gets no buffer here.
    extraSample.setBuffer (group == snapGroup ? lookup (snapGroup, echo) : nullptr);
}

void Clapper::start (int group, float g, int layer, int take, int delayFrames) noexcept
{
    gain = g;
    currentClap = {group, g, layer, take, delayFrames};

    loadSamples (group, layer, take);
    closeSample.start (delayFrames);
    roomSample.start (delayFrames);
    extraSample.start (delayFrames);
    // Each part starts at the same delay, so the close, room and echo parts begin on the same
    // frame.
    envelope.start (delayFrames);

    // The width is set only here, so a clap keeps the spread that held when it started.
    stereoSpread.setWidth (StereoSpread::widthForSpread (settings != nullptr ? settings->getSpread() : 0.75f));
}

void Clapper::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    closeSample.prepareToPlay (samplesPerBlockExpected, sampleRate);
    roomSample.prepareToPlay (samplesPerBlockExpected, sampleRate);
    envelope.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void Clapper::releaseResources()
{
    closeSample.releaseResources();
    roomSample.releaseResources();
    envelope.releaseResources();
}

void Clapper::render (float* left, float* right, int n, bool add, Scratch& scratch) noexcept
{
    // Gains are reread on every render, so a microphone level change takes effect in the middle of
    // a clap.
    if (settings != nullptr)
    {
        closeSample.setGain (settings->getCloseGain());
        roomSample.setGain (settings->getRoomGain());
        extraSample.setGain (settings->getEchoGain());
    }

    // The room path: the room recording plus, for Snap, its echo recording
    // through the envelope (silent otherwise, so skipped), narrowed and placed.
    // The room recording alone at full width is placed as it plays.
    const bool placeWhilePlaying = !extraSample.isPlaying() && stereoSpread.getWidth() >= 1.0f;
    // Without echo and at full width, the player applies the room panner's gains as it plays, and
    // the narrowing and panning pass is skipped. Otherwise it plays with gains of 1, and the pan
    // is applied once, after narrowing.
    roomSample.setPlacement (placeWhilePlaying ? roomPanner.getLeftGain() : 1.0f,
                             placeWhilePlaying ? roomPanner.getRightGain() : 1.0f);

    auto room = scratch.room.view (n);
    // The room player writes the room scratch first, so the echo and the close parts can then be
    // added onto it.
    roomSample.getNextAudioBlock (juce::AudioSourceChannelInfo (&room, 0, n));
    if (!placeWhilePlaying)
    {
        if (extraSample.isPlaying())
        {
            auto extra = scratch.other.view (n);
            envelope.getNextAudioBlock (juce::AudioSourceChannelInfo (&extra, 0, n));
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::add (room.getWritePointer (ch), extra.getReadPointer (ch), n);
        }
        // Narrowing comes before panning, so the room pan moves the already narrowed image.
        stereoSpread.apply (room, 0, n);
        roomPanner.apply (room, 0, n);
    }

    // The close path, placed and added to the room path as it plays (its
    // delay and the frames after its end add nothing).
    closeSample.setPlacement (closePanner.getLeftGain(), closePanner.getRightGain());
    // Adds into the room scratch written above, placed by the close panner's gains.
    closeSample.addTo (scratch.room.left.data(), scratch.room.right.data(), n);

    // One gain scales both paths together; add chooses between overwriting the output and mixing
    // into it.
    ScaleInto::channel (left, scratch.room.left.data(), n, gain, add);
    ScaleInto::channel (right, scratch.room.right.data(), n, gain, add);
}

void Clapper::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // An idle clapper clears its region, so the caller's buffer holds silence rather than old
    // data.
    if (!isActive())
    {
        info.clearActiveBufferRegion();
        return;
    }

    // Local scratch memory, with each piece rendered by overwriting (add is false).
    Scratch scratch;
    StereoScratch mono;
    renderStereoPieces (info, mono,
                        [&] (float* left, float* right, int n) { render (left, right, n, false, scratch); });
}
