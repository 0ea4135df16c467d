#pragma once

// The Standalone's JACK device: stereo outputs, a MIDI input port whose
// events reach the block at their frames, the server's transport, and a
// connection that comes back by itself when the server restarts.

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstdint>
#include <memory>

namespace ostinel::standalone
{
// What the JACK server's transport says at the first frame of a block.
struct JackTransportState
{
    bool rolling = false;
    // Another client is timebase master: the musical fields below are valid.
    bool hasMusicalTime = false;
    double bpm = 0.0;
    int numerator = 4;
    int denominator = 4;
    // Quarter notes since the transport's start, and where the bar began.
    double ppqPosition = 0.0;
    double ppqBarStart = 0.0;
    std::int64_t frame = 0;
};

class JackAudioDevice : public juce::AudioIODevice
{
public:
    using juce::AudioIODevice::AudioIODevice;

    // On the audio thread, during the callback only: the events that arrived
    // at the MIDI input for this block, at their frames in it.
    virtual const juce::MidiBuffer& midiForBlock() const noexcept = 0;

    // On the audio thread, during the callback only.
    virtual JackTransportState transportForBlock() const noexcept = 0;

    // Any thread: empty while connected; otherwise a sentence for the
    // musician saying what the device waits for and how to start it.
    virtual juce::String connectionProblem() const = 0;
};

// The device type, named "JACK" as the framework's was, so saved settings
// choose it. Offers devices even while no server runs: an opened device
// waits for the server and connects as soon as it appears.
std::unique_ptr<juce::AudioIODeviceType> makeJackDeviceType();
} // namespace ostinel::standalone
