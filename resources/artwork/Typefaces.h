#pragma once

// The typefaces of the artwork, loaded from their font files so the pictures
// do not depend on the machine's font configuration.

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
struct Typefaces
{
    juce::Typeface::Ptr regular; // labels' small print
    juce::Typeface::Ptr bold;    // control names and section titles
    juce::Typeface::Ptr brand;   // the product name

    // Loads the fonts from the Debian packages fonts-liberation2 and
    // fonts-dejavu-core; throws std::runtime_error naming the missing file.
    static Typefaces load();
};

// Text sizes (font heights in logical pixels) used across the panel.
namespace text
{
inline constexpr float small = 8.5f;
inline constexpr float label = 9.5f;
inline constexpr float title = 10.5f;
} // namespace text
} // namespace ostinel::artwork
