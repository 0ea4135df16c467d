#pragma once

#include "core/SettingsListeners.h"
#include "editor/DisplayScreen.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class KV7AudioProcessor;

// The display's crowd page: a circle per clapper at its stereo position that
// swells when the clapper claps, inside a perspective outline of the room
// (solid for the ambience, dashed and deeper with the decay for the echo).
class ClapperVisualization : public DisplayScreen,
                             private juce::AudioProcessorValueTreeState::Listener,
                             private ClapperStateListener,
                             private RefreshClock::Client
{
public:
    // The horizontal extent of the room outline on a screen of width W.
    struct Room
    {
        float left;
        float width;
        float insetLeft;
        float insetRight;
    };
    static Room roomGeometry (float W, float spread, float firstPosition);
    // The centre x of a clapper at a stereo position.
    static float clapperX (float W, float position);

    ClapperVisualization (KV7AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~ClapperVisualization() override;

    float getFlash (int slot) const { return flash[static_cast<size_t> (slot)]; }

    void paint (juce::Graphics& g) override;

    // A clap of a slot (message thread).
    void clapperClapped (int slotIndex, int velocity) override;
    void timerCallback() override;

private:
    void layoutChanged() override { requestRepaint(); }
    void parameterChanged (const juce::String&, float) override { requestRepaint(); }

    KV7AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<float>* ambienceValue;
    std::atomic<float>* echoValue;
    std::atomic<float>* decayValue;
    std::array<float, 8> flash{};
};
