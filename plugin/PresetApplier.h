#pragma once

#include "plugin/PresetDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// Sets all of a processor's parameters to a prepared preset, from whichever
// thread asks: hosts select programs on their message thread, on a worker or
// inside the audio callback (a VST3 host may change the program parameter
// there).
//
// Setting a value is what host automation does on the audio thread: the
// parameter stores it and its listeners apply it to the engine; nothing is
// allocated, read from a file or waited for. Two threads never interleave
// their presets: one thread at a time sets values, and a request that comes
// while another thread is setting values is left to that thread, which takes
// the newest request before it lets go. The host is told about the new
// values on the message thread: at once when the preset was applied there,
// otherwise at the next tick of a timer that only reads a flag. That timer
// runs in every instance, editor or not: a program a host selects on its
// audio thread must still reach the host's display of the parameters.
class PresetApplier : private juce::Timer
{
public:
    // The processor's parameters must be complete and outlive this object;
    // announced is called on the message thread after every announcement.
    PresetApplier (juce::AudioProcessor& processor, std::function<void()> announced);
    ~PresetApplier() override;

    PresetApplier (const PresetApplier&) = delete;
    PresetApplier& operator= (const PresetApplier&) = delete;

    // Any thread. The preset must stay alive until the call returns on the
    // message thread, and for as long as the processor lives on any other.
    void apply (const PresetValues& preset) noexcept;

    // Message thread: tells the parameters' listeners (the host) every value
    // now, when a preset applied elsewhere has not been announced yet.
    void announcePending();

private:
    void timerCallback() override { announcePending(); }
    void applyPending() noexcept;
    void announce();

    juce::AudioProcessor& processor;
    const std::function<void()> announced;
    std::atomic<const PresetValues*> pending{nullptr};
    std::atomic<bool> applying{false};
    std::atomic<bool> unannounced{false};
};
