#include "editor/PopupLookAndFeel.h"

#include "editor/BubblePath.h"
#include "editor/EditorColours.h"
#include "editor/EditorFonts.h"

#include <algorithm>

namespace
{
juce::Rectangle<float> outlineArea (int width, int height)
{
    return {0.5f, 0.5f, static_cast<float> (std::max (0, width - 1)), static_cast<float> (std::max (0, height - 1))};
}
} // namespace

PopupLookAndFeel::PopupLookAndFeel()
{
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffffffe0));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff555555));
    setColour (juce::TooltipWindow::outlineColourId, EditorColours::black);
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xffffffe0));
    setColour (juce::BubbleComponent::outlineColourId, EditorColours::black);

    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff222222));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff111111));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffb7b7b7));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffb7b7b7));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffdcdcdc));
}

juce::Font PopupLookAndFeel::getPopupMenuFont() { return EditorFonts::plain ("Arial", 15.0f); }

void PopupLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                   const juce::Rectangle<float>& body)
{
    drawBubbleShape (g, body, tip, bubble.findColour (juce::BubbleComponent::backgroundColourId),
                     bubble.findColour (juce::BubbleComponent::outlineColourId));
}

void PopupLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (area, 1.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (outlineArea (width, height), 1.0f, 1.0f);

    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, EditorFonts::bubble(), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    layout.draw (g, area);
}
