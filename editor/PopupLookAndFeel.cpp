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
    const auto accent = EditorColours::accent;

    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffffffe0));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff555555));
    setColour (juce::TooltipWindow::outlineColourId, EditorColours::black);
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xffffffe0));
    setColour (juce::BubbleComponent::outlineColourId, EditorColours::black);

    setColour (juce::TextEditor::textColourId, accent);
    setColour (juce::TextEditor::outlineColourId, accent);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::CaretComponent::caretColourId, accent);
    setColour (juce::TextEditor::backgroundColourId, accent.withAlpha (static_cast<juce::uint8> (26)));
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha (static_cast<juce::uint8> (128)));
    setColour (juce::TextEditor::highlightedTextColourId, accent.withMultipliedBrightness (1.5f));

    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff222222));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff111111));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffb7b7b7));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffb7b7b7));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffdcdcdc));
}

juce::Font PopupLookAndFeel::getPopupMenuFont() { return EditorFonts::plain ("Arial", 15.0f); }

juce::Font PopupLookAndFeel::getSliderPopupFont (juce::Slider&) { return EditorFonts::plain ("Helvetica", 13.0f); }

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
    attributed.append (text, EditorFonts::plain ("Helvetica", 13.0f), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    layout.draw (g, area);
}

void PopupLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto area = outlineArea (button.getWidth(), button.getHeight());
    const float fillOpacity = shouldDrawButtonAsDown ? 0.4f : shouldDrawButtonAsHighlighted ? 0.2f : 0.1f;
    g.setColour (EditorColours::accent.withAlpha (fillOpacity));
    g.fillRoundedRectangle (area, 3.0f);

    g.setColour (EditorColours::accent.withAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawRoundedRectangle (area, 3.0f, button.hasKeyboardFocus (false) ? 3.0f : 1.0f);
}

void PopupLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (EditorColours::accent.withAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                      1);
}

void PopupLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The label's own font and colours are not applied: labels of this look
    // use the graphics context's current font, in the accent orange.
    g.setColour (EditorColours::accent);
    g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), juce::Justification::centred, 1);
}
