#pragma once

#include "editor/DisplayScreen.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class OstinelProcessor;

// The display's crowd page: a circle per clapper at its stereo position that
// swells when the clapper claps, inside a perspective outline of the room
// (solid for the ambience, dashed and deeper with the decay for the echo).
class ClapperVisualization : public DisplayScreen, private RefreshClock::Client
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

    ClapperVisualization (OstinelProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~ClapperVisualization() override;

    float getFlash (int slot) const { return flash[static_cast<size_t> (slot)]; }

    void paint (juce::Graphics& g) override;

    // A clap of a slot (message thread).
    void clapperClapped (int slotIndex, int velocity);
    // Fades the flashes; repaints when they, the crowd's layout or the room's
    // values changed since the last tick.
    void timerCallback() override;

private:
    // What the picture is drawn from, besides the flashes.
    struct Drawn
    {
        unsigned layoutVersion = 0;
        float ambience = 0.0f, echo = 0.0f, decay = 0.0f;
        bool operator== (const Drawn&) const = default;
    };
    Drawn readDrawn() const noexcept;

    OstinelProcessor& processor;
    std::atomic<float>* ambienceValue;
    std::atomic<float>* echoValue;
    std::atomic<float>* decayValue;
    std::array<float, 8> flash{};
    Drawn drawn;
};
