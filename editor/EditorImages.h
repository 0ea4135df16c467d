#pragma once

#include "editor/FilmStrip.h"

#include <juce_graphics/juce_graphics.h>

#include <string_view>

// The panel's images, compiled into the plug-in and looked up by their file
// names ("BG_x2.png"). Decoded once through the framework's image cache, keyed
// by the resource's address, so every open editor shares one copy.
namespace EditorImages
{
// The decoded image, or an invalid image when no resource has that name or
// it does not decode.
juce::Image get (std::string_view fileName);

// The image as a film strip with the frame count of the artwork table.
FilmStrip filmStrip (std::string_view fileName);
} // namespace EditorImages
