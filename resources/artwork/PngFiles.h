#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// Writes the image as an 8-bit RGBA PNG. The encoder writes no time stamp or
// other varying chunk, so equal images give equal files. The file is replaced
// only when its bytes change, so the build sees no change when nothing moved.
// Returns false with a message on failure.
bool writePng (const juce::Image& image, const juce::File& file, juce::String& error);
} // namespace ostinel::artwork
