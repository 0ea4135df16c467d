#pragma once

#include "editor/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// A rectangle of the layout table in the framework's terms.
inline juce::Rectangle<float> toRectangle (layout::Bounds b)
{
    return {static_cast<float> (b.x), static_cast<float> (b.y), static_cast<float> (b.width),
            static_cast<float> (b.height)};
}
} // namespace ostinel::artwork
