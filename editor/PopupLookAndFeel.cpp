#include "editor/PopupLookAndFeel.h"

#include "editor/EditorColours.h"
#include "editor/EditorFonts.h"

PopupLookAndFeel::PopupLookAndFeel()
{
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff555555));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xffffffe0));
    setColour (juce::BubbleComponent::outlineColourId, EditorColours::black);

    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff222222));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff111111));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffb7b7b7));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffb7b7b7));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffdcdcdc));
}

juce::Font PopupLookAndFeel::getPopupMenuFont() { return EditorFonts::plain ("Arial", 15.0f); }
