#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the editor's transient elements: a dark popup menu and pale
// yellow bubbles and tooltips. Everything not overridden here is
// LookAndFeel_V4.
class PopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupLookAndFeel();

    juce::Font getPopupMenuFont() override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};
