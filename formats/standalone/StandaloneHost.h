#pragma once

// Plays the instrument on the audio device the musician chose: the device
// manager, the processor, the notes from MIDI inputs, the computer keyboard
// and JACK, and the Standalone's own transport as the processor's play head.
// Keeps the device choice, the sound and the transport in the program's
// settings, under the names earlier versions used.

#include "formats/standalone/IncomingNotes.h"
#include "formats/standalone/StandaloneTransport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ostinel::standalone
{
class JackAudioDevice;

class StandaloneHost : private juce::AudioIODeviceCallback,
                       private juce::MidiInputCallback,
                       private juce::ChangeListener
{
public:
    using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    // The settings outlive the host.
    StandaloneHost (ProcessorFactory makeProcessor, juce::PropertySet& settings);
    ~StandaloneHost() override;

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    StandaloneTransport& getTransport() noexcept { return transport; }

    // A note from the window (the computer keyboard), heard in the next block.
    void playNote (int note, int velocity);

    // The velocity the computer keyboard plays with, 1–127; kept in the settings.
    int getKeyboardVelocity() const noexcept { return keyboardVelocity.load (std::memory_order_relaxed); }
    void setKeyboardVelocity (int velocity);

    // Transport settings changed in the window: kept in the settings.
    void transportSettingsChanged();

    // The sound and the devices into the settings, for the next start.
    void saveState();
    // A new processor in its first state, for "Reset to default state"; the
    // window drops its editor first and makes a new one after.
    void resetSound();

    // One line for the musician about the audio device: which one plays, or
    // what is missing and what to do.
    juce::String describeDevice() const;
    // True while the device plays through JACK.
    bool isOnJack() const;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void processChunk (float* const* outputs, int numOutputs, int start, int length) noexcept;
    void restoreTransport();

    ProcessorFactory makeProcessor;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::PropertySet& settings;
    juce::AudioDeviceManager deviceManager;
    StandaloneTransport transport;
    IncomingNotes notes;
    std::atomic<int> keyboardVelocity{100};

    // Audio thread, set up before the device starts.
    JackAudioDevice* jack = nullptr;
    double sampleRate = 0.0;
    int blockSize = 0;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
};
} // namespace ostinel::standalone
