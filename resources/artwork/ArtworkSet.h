#pragma once

#include "Typefaces.h"

#include <juce_graphics/juce_graphics.h>

#include <string_view>
#include <vector>

namespace ostinel::artwork
{
struct NamedImage
{
    std::string_view name;
    juce::Image image;
};

// Every image of the panel, in the order of the catalogue, each checked
// against its catalogued size.
std::vector<NamedImage> renderArtwork (const Typefaces& typefaces);

// The image of that name from a rendered set; throws if there is none.
const juce::Image& imageNamed (const std::vector<NamedImage>& set, std::string_view name);
} // namespace ostinel::artwork
