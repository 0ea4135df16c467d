#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the editor's transient elements: a dark popup menu with an
// orange accent, pale yellow bubbles and tooltips, and orange outlined
// buttons and labels. Everything not overridden here is LookAndFeel_V4.
class PopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupLookAndFeel();

    juce::Font getPopupMenuFont() override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
