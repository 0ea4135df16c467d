/*
 * Connects the processor to the audio device manager. The constructor restores the sound, the
 * transport and the saved device choice from the settings, then registers this object for MIDI
 * input, device changes and audio. On the audio thread each device callback is cut into chunks of
 * the prepared block size. Each chunk gathers the queued notes and JACK's MIDI and transport for
 * its frames, advances the Standalone transport and runs the processor under a try-lock. The
 * device choice is written whenever the manager reports a change; the sound and transport are
 * written by saveState().
 */
#include "formats/standalone/StandaloneHost.h"

#include "formats/standalone/JackAudioDevice.h"

namespace ostinel::standalone
{
namespace
{
// The settings' names: the first two are those earlier versions wrote.
const juce::String audioSetupKey{"audioSetup"};
const juce::String soundKey{"filterState"};
const juce::String tempoKey{"transportTempo"};
const juce::String numeratorKey{"transportNumerator"};
const juce::String denominatorKey{"transportDenominator"};
const juce::String followJackKey{"followJackTransport"};
const juce::String velocityKey{"keyboardVelocity"};

// Room for a dense block of MIDI without allocating on the audio thread.
constexpr int midiBytesPerBlock = 16384;
// The processor plays with stereo output and no inputs; any further device outputs are silenced.
constexpr int outputChannels = 2;
} // namespace

StandaloneHost::StandaloneHost (ProcessorFactory factory, juce::PropertySet& settingsToUse)
    : makeProcessor (std::move (factory))
    , processor (makeProcessor())
    , settings (settingsToUse)
{
    processor->disableNonMainBuses();
    // A provisional rate and block size until audioDeviceAboutToStart sets the device's own.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->setPlayHead (&transport);

    juce::MemoryBlock sound;
    // A missing, undecodable or empty saved sound leaves the processor in its first state.
    if (sound.fromBase64Encoding (settings.getValue (soundKey)) && sound.getSize() > 0)
        processor->setStateInformation (sound.getData(), static_cast<int> (sound.getSize()));
    restoreTransport();

#if JUCE_LINUX || JUCE_BSD
    deviceManager.addAudioDeviceType (makeJackDeviceType());
#endif
    const auto savedDevices = settings.getXmlValue (audioSetupKey);
    // No inputs and two outputs. The saved XML, if any, picks the device, and true lets the
    // manager fall back to a default device when that fails.
    deviceManager.initialise (0, outputChannels, savedDevices.get(), true);
    deviceManager.addChangeListener (this);
    deviceManager.addMidiInputDeviceCallback ({}, this);
    // Added last, so the processor is fully restored before the first block arrives.
    deviceManager.addAudioCallback (this);
}

StandaloneHost::~StandaloneHost()
{
    // Saved first, while the processor and device manager are still in place.
    saveState();
    deviceManager.removeAudioCallback (this);
    deviceManager.removeMidiInputDeviceCallback ({}, this);
    deviceManager.removeChangeListener (this);
    deviceManager.closeAudioDevice();
}

void StandaloneHost::restoreTransport()
{
    // With nothing saved, the transport gets its default tempo, 4/4, and follows JACK.
    transport.setTempo (settings.getDoubleValue (tempoKey, StandaloneTransport::defaultTempo));
    transport.setTimeSignature (settings.getIntValue (numeratorKey, 4), settings.getIntValue (denominatorKey, 4));
    transport.setFollowingJack (settings.getBoolValue (followJackKey, true));
    // Clamped to 1–127, so a hand-edited setting cannot give an out-of-range velocity.
    keyboardVelocity.store (juce::jlimit (1, 127, settings.getIntValue (velocityKey, 100)), std::memory_order_relaxed);
}

void StandaloneHost::transportSettingsChanged()
{
    settings.setValue (tempoKey, transport.getTempo());
    settings.setValue (numeratorKey, transport.getNumerator());
    settings.setValue (denominatorKey, transport.getDenominator());
    settings.setValue (followJackKey, transport.isFollowingJack());
}

void StandaloneHost::setKeyboardVelocity (int velocity)
{
    keyboardVelocity.store (juce::jlimit (1, 127, velocity), std::memory_order_relaxed);
    settings.setValue (velocityKey, getKeyboardVelocity());
}

void StandaloneHost::playNote (int note, int velocity)
{
    // Always channel 1. A velocity of 0 becomes 1, so the keyboard never sends a note-on with
    // velocity 0.
    notes.push (juce::MidiMessage::noteOn (1, juce::jlimit (0, 127, note),
                                           static_cast<juce::uint8> (juce::jlimit (1, 127, velocity))));
}

void StandaloneHost::saveState()
{
    if (processor != nullptr)
    {
        juce::MemoryBlock sound;
        processor->getStateInformation (sound);
        settings.setValue (soundKey, sound.toBase64Encoding());
    }
    if (const auto devices = deviceManager.createStateXml())
        settings.setValue (audioSetupKey, devices.get());
    transportSettingsChanged();
}

void StandaloneHost::resetSound()
{
    // Removing the callback first keeps the audio thread away from the processor being destroyed.
    // Adding it back makes the manager call audioDeviceAboutToStart, which prepares the new
    // processor at the device's rate.
    deviceManager.removeAudioCallback (this);
    processor = nullptr;
    // The saved sound is dropped, so the next start also begins in the first state unless
    // saveState() writes the new one.
    settings.removeValue (soundKey);
    processor = makeProcessor();
    processor->disableNonMainBuses();
    processor->setPlayHead (&transport);
    deviceManager.addAudioCallback (this);
}

bool StandaloneHost::isOnJack() const
{
    return dynamic_cast<JackAudioDevice*> (deviceManager.getCurrentAudioDevice()) != nullptr;
}

juce::String StandaloneHost::describeDevice() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
    {
        // With no device open, a saved output name makes the message name the type and device that
        // failed; otherwise it only points to the settings.
        const auto setup = deviceManager.getAudioDeviceSetup();
        const auto type = deviceManager.getCurrentAudioDeviceType();
        if (setup.outputDeviceName.isNotEmpty())
            return "No audio device: " + type + " \"" + setup.outputDeviceName +
                   "\" is not available. Choose one under Options > Audio/MIDI Settings.";
        return "No audio device: choose one under Options > Audio/MIDI Settings.";
    }
    // A JACK device that opened may still report a connection problem, which then replaces the
    // usual summary.
    if (auto* jackDevice = dynamic_cast<JackAudioDevice*> (device))
        if (const auto problem = jackDevice->connectionProblem(); problem.isNotEmpty())
            return problem;
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    // The rate is rounded to whole hertz, so 44100.0 shows as 44100.
    return device->getTypeName() + dot + device->getName() + dot +
           juce::String (juce::roundToInt (device->getCurrentSampleRate())) + " Hz" + dot +
           juce::String (device->getCurrentBufferSizeSamples()) + " samples";
}

void StandaloneHost::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The device choice is kept as soon as it changes, as the sound is at exit.
    if (const auto devices = deviceManager.createStateXml())
        settings.setValue (audioSetupKey, devices.get());
}

void StandaloneHost::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Only queued here; the audio thread takes the queue at the start of its next device block.
    notes.push (message);
}

void StandaloneHost::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Null unless the device is JACK's, so the JACK work in processChunk is skipped for other
    // devices.
    jack = dynamic_cast<JackAudioDevice*> (device);
    sampleRate = device->getCurrentSampleRate();
    // At least one sample, so the chunk loop always advances even if a device reports a block size
    // of zero.
    blockSize = juce::jmax (1, device->getCurrentBufferSizeSamples());
    scratch.setSize (outputChannels, blockSize);
    // Buffers are sized here, before the device runs, so processing a block needs no allocation.
    midi.ensureSize (midiBytesPerBlock);
    processor->setPlayConfigDetails (0, outputChannels, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    // Notes queued while no device ran are dropped rather than played all at once.
    notes.clear();
}

void StandaloneHost::audioDeviceStopped()
{
    processor->releaseResources();
    jack = nullptr;
}

void StandaloneHost::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                       int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // A device may hand over more samples than it announced: the processor
    // gets them in blocks of the announced size.
    for (int start = 0; start < numSamples; start += blockSize)
        processChunk (outputs, numOutputs, start, juce::jmin (blockSize, numSamples - start));
    // Outputs beyond the two the processor fills are cleared for the whole device block, such as
    // channels 2 and 3 of a four-output device.
    for (int channel = outputChannels; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);
}

void StandaloneHost::processChunk (float* const* outputs, int numOutputs, int start, int length) noexcept
{
    midi.clear();
    // Queued notes go only into the first chunk, at its sample 0, so a device block split into
    // several chunks plays them once.
    if (start == 0)
        notes.popAllInto (midi, 0);

    JackTransportState jackTransport;
    const JackTransportState* jackNow = nullptr;
    if (jack != nullptr)
    {
        // JACK's events arrive at their frames in the device's block.
        for (const auto event : jack->midiForBlock())
            if (event.samplePosition >= start && event.samplePosition < start + length)
                midi.addEvent (event.data, event.numBytes, event.samplePosition - start);
        jackTransport = jack->transportForBlock();
        // The transport is read once per device block, so a later chunk moves it on by its offset:
        // at 120 bpm and 48000 Hz, a chunk starting at sample 512 adds 512 × 120 / 2880000 ≈
        // 0.0213 quarter notes and 512 frames.
        if (start > 0 && jackTransport.rolling && sampleRate > 0.0)
        {
            jackTransport.ppqPosition += start * jackTransport.bpm / (60.0 * sampleRate);
            jackTransport.frame += start;
        }
        jackNow = &jackTransport;
    }
    // jackNow stays null unless the device is JACK's; the transport advances by this chunk's
    // length.
    transport.beginBlock (length, sampleRate, jackNow);

    // Views the first length samples of scratch without allocating.
    juce::AudioBuffer<float> buffer (scratch.getArrayOfWritePointers(), outputChannels, length);
    buffer.clear();
    {
        // Processing pauses while the processor is suspended; the audio
        // thread never waits for the thread that suspends it.
        const juce::ScopedTryLock lock (processor->getCallbackLock());
        if (lock.isLocked() && !processor->isSuspended())
            processor->processBlock (buffer, midi);
        else
            buffer.clear();
    }

    // Only channels that both sides have are copied, written at the chunk's offset in the device's
    // output.
    for (int channel = 0; channel < juce::jmin (numOutputs, outputChannels); ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::copy (outputs[channel] + start, buffer.getReadPointer (channel), length);
}
} // namespace ostinel::standalone
