#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the editor's transient elements: a dark popup menu at the
// desktop's own scale (never the panel's, so it stays legible in a small
// window), and the colours of the speech bubbles (editor/Tooltip.h paints
// them: pale yellow with a black outline and grey text). Everything not
// overridden here is LookAndFeel_V4.
class PopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupLookAndFeel();

    juce::Font getPopupMenuFont() override;
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&) override { return false; }
    // The dialogs' icon sits whole in the left margin the window keeps for
    // it, beside the title, instead of the stock oversized watermark that is
    // clipped by the window's corner and runs under the title.
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
};
