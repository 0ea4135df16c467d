#pragma once

// Where the switches' bodies sit inside their frames, in logical pixels, so
// the background can put the position labels beside them.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ostinel::artwork::switches
{
struct Horizontal
{
    juce::Rectangle<float> plate; // centred on the hidden targets beside and above it
    float thumbWidth;
};
inline const Horizontal horizontal{{9.0f, 6.0f, 42.5f, 19.0f}, 17.0f};

struct OnOff
{
    juce::Rectangle<float> plate;
    juce::Point<float> lamp;
    juce::Rectangle<float> travel; // the lever moves between the top and bottom of this
};
inline const OnOff onOff{{5.5f, 1.0f, 18.0f, 40.0f}, {14.5f, 6.0f}, {7.5f, 11.0f, 14.0f, 28.0f}};

struct Accent
{
    juce::Rectangle<float> plate;
    std::array<float, 3> positions; // lever centres for soft, mid, hard
};
// The lever centres sit where the track's click zones put each position.
inline const Accent accent{{3.0f, 2.0f, 22.0f, 47.5f}, {{40.0f, 25.5f, 11.0f}}};
} // namespace ostinel::artwork::switches
