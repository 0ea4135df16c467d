// The legends printed around the controls stay clear of the sections' frame
// lines, both drawn from the panel's layout table.

#include "LayoutRect.h"
#include "Legends.h"
#include "Typefaces.h"

#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace
{
using namespace ostinel::artwork;

std::string describe (juce::Rectangle<float> r)
{
    std::ostringstream out;
    out << r.getX() << "…" << r.getRight() << " × " << r.getY() << "…" << r.getBottom();
    return out.str();
}

TEST (LegendFrames, NoLegendCrossesASectionFrameLine)
{
    const auto boxes = legendBoxes (Typefaces::load());
    // The scale's end labels beside the frames are among them.
    for (const char* text : {"TIGHT", "WIDE", "CONDENSER", "EARLY"})
        EXPECT_TRUE (std::any_of (boxes.begin(), boxes.end(), [text] (const auto& b) { return b.text == text; }))
            << text;

    // A frame line is drawn on the section's edge with a highlight just
    // below it: a pixel either side of the edge is the line's.
    constexpr float lineReach = 1.0f;
    for (const auto& section : ostinel::layout::sections)
    {
        const auto area = toRectangle (section.bounds);
        for (const auto& legend : boxes)
        {
            const bool clearOutside = !legend.box.intersects (area.expanded (lineReach));
            const bool clearInside = area.reduced (lineReach).contains (legend.box);
            EXPECT_TRUE (clearOutside || clearInside)
                << legend.text << " at " << describe (legend.box) << " crosses the frame of " << section.title << " at "
                << describe (area);
        }
    }
}
} // namespace
