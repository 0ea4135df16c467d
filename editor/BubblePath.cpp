/*
 * Builds a speech-bubble path and draws it filled with a one-pixel outline.
 */
#include "editor/BubblePath.h"

#include "editor/PanelLayout.h"

#include <algorithm>

juce::Path makeBubblePath (juce::Rectangle<float> body, juce::Point<float> tip)
{
    // The arrow base never exceeds a fifth of either body side. A 60×40 body caps it at 8 pixels,
    // whatever the layout constant says.
    const float arrowBaseWidth = std::min (
        {static_cast<float> (ostinel::layout::bubble::arrowBase), 0.2f * body.getWidth(), 0.2f * body.getHeight()});
    juce::Path path;
    // The maximum area is widened by a 1×1 rectangle at the tip so the arrow can reach it. A
    // corner size of zero keeps the corners square.
    path.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 0.0f,
                    arrowBaseWidth);
    return path;
}

void drawBubbleShape (juce::Graphics& g, juce::Rectangle<float> body, juce::Point<float> tip, juce::Colour fill,
                      juce::Colour outline)
{
    const auto path = makeBubblePath (body, tip);
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
