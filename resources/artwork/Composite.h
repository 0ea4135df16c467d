#pragma once

#include "ArtworkSet.h"

namespace ostinel::artwork
{
// The panel as it looks when opened on a fresh instance: the background and
// every control at its default frame, on its place of the layout table, at
// 100 % (scale 1) or 200 % (scale 2).
juce::Image composePanel (const std::vector<NamedImage>& set, int scale);
} // namespace ostinel::artwork
