#pragma once

#include "plugin/OstinelProcessor.h"
#include "support/FixtureLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

// Helpers shared by the lifecycle and thread stress tests.
namespace reliability
{
// A fixture clap library in a temporary folder; the shared sample library of
// every processor created while it exists opens it. Every recording holds
// `value` in all of its frames, so a clap's length in the output shows the
// playback speed.
class ScopedFixtureLibrary
{
public:
    ScopedFixtureLibrary (int frames, float value = 0.25f)
    {
        writeFixtureLibrary (file(), frames, [value] (int, int, int) { return value; });
        SampleManager::setDefaultDataFileOverride (file());
    }

    ~ScopedFixtureLibrary() { SampleManager::setDefaultDataFileOverride (absentLibrary()); }

    ScopedFixtureLibrary (const ScopedFixtureLibrary&) = delete;
    ScopedFixtureLibrary& operator= (const ScopedFixtureLibrary&) = delete;

    juce::File file() const { return folder.getFile().getChildFile ("OSLData.bin"); }

private:
    juce::TemporaryFile folder;
};

// Polls until the shared library has finished loading (or failed).
inline int waitForLibrary (SampleManager& manager, double timeoutSeconds = 60.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const int state = manager.getState();
        if (state == SampleManager::loaded || state == SampleManager::failed)
            return state;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return manager.getState();
}

// Holds the loading thread inside its first recording notification until
// released: decoding then takes as long as a test says.
struct HeldLoad : SampleManager::Listener
{
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    void loadStateChanged (int) override {}
    void sampleLoaded() override
    {
        if (first.exchange (false))
        {
            started.set_value();
            released.wait();
        }
    }
};

inline void setPlain (OstinelProcessor& p, const char* id, float plainValue)
{
    auto* param = p.getParameterTree().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

// A host transport that plays from bar 1 at a steady tempo, looping over
// eight bars; the audio thread advances it after each block.
class RunningTransport : public juce::AudioPlayHead
{
public:
    explicit RunningTransport (double rate, double tempo = 132.0)
        : sampleRate (rate)
        , bpm (tempo)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double ppq = std::fmod (static_cast<double> (samples) / sampleRate * bpm / 60.0, 32.0);
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature{4, 4});
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (static_cast<double> (samples) / sampleRate);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setIsPlaying (true);
        info.setIsLooping (true);
        info.setLoopPoints (LoopPoints{0.0, 32.0});
        return info;
    }

    void advance (int numSamples) noexcept { samples += numSamples; }

private:
    double sampleRate, bpm;
    juce::int64 samples = 0;
};

// Dense MIDI for one block: a note-on of one of the four clap types every
// `spacing` samples on average, some other notes and pitch-wheel moves.
inline void fillDenseMidi (juce::MidiBuffer& midi, int numSamples, juce::Random& random, int spacing = 48)
{
    midi.clear();
    for (int pos = random.nextInt (spacing); pos < numSamples; pos += 1 + random.nextInt (2 * spacing))
    {
        const int channel = 1 + random.nextInt (16);
        switch (random.nextInt (6))
        {
        case 0:
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), pos);
            break;
        case 1:
            midi.addEvent (juce::MidiMessage::noteOff (channel, random.nextInt (128)), pos);
            break;
        default:
            midi.addEvent (juce::MidiMessage::noteOn (
                               channel, 12 * random.nextInt (10) + juce::Array<int>{0, 2, 4, 5}[random.nextInt (4)],
                               static_cast<juce::uint8> (1 + random.nextInt (127))),
                           pos);
        }
    }
}

// Largest magnitude in the buffer; infinity when any sample is not finite.
inline float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (ch, i);
            if (!std::isfinite (x))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (x));
        }
    return peak;
}
} // namespace reliability
