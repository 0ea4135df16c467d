/*
 * Sets the colours of bubbles, popup menus and alert dialogs, and gives menus their font. It also
 * paints alert windows: a rounded dark box with a thin outline, an optional accent-coloured icon
 * in the left margin, and the window's text layout beside it. The window supplies the layout and
 * its own button area, and drawAlertBox only chooses where the text goes.
 */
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

    // The preset dialogs in the menu's colours, with the panel's accent on
    // the focused field.
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff222222));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff444444));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff333333));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdcdcdc));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111111));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff444444));
    setColour (juce::TextEditor::focusedOutlineColourId, EditorColours::accent);
    setColour (juce::TextEditor::highlightColourId, EditorColours::accent.withAlpha (0.4f));
    setColour (juce::CaretComponent::caretColourId, EditorColours::accent);
}

// Menus draw in 15-point Arial, and because menu scaling is off this is their size on the desktop.
juce::Font PopupLookAndFeel::getPopupMenuFont() { return EditorFonts::plain ("Arial", 15.0f); }

void PopupLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                     juce::TextLayout& textLayout)
{
    // The window lays its text out 80 pixels from the left when it has an
    // icon, and starts the title 30 pixels down.
    constexpr int iconColumn = 80;
    constexpr int textTop = 30;
    constexpr float iconSize = 36.0f;
    constexpr float cornerSize = 4.0f;

    // The fill is inset by one pixel, and the outline is drawn on the half-pixel line of the full
    // bounds, so the one-pixel stroke covers the fill's edge.
    const auto bounds = alert.getLocalBounds().reduced (1);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat().reduced (0.5f), cornerSize, 1.0f);

    // Without an icon the text starts at the inset left edge; with one it starts iconColumn pixels
    // further in.
    int textLeft = bounds.getX();
    if (const auto type = alert.getAlertType(); type != juce::MessageBoxIconType::NoIcon)
    {
        // Icon box: x = 80 − 36 − 18 = 26 and y = 28, 36 pixels square, so it ends at 62, leaving
        // 18 pixels before the text column and sitting 2 pixels above the title's top.
        const juce::Rectangle<float> iconArea ((float) iconColumn - iconSize - 18.0f, (float) textTop - 2.0f, iconSize,
                                               iconSize);
        // A warning gets a rounded triangle. Every other icon type gets the circle, with "i" for
        // info and "?" otherwise.
        const bool warning = type == juce::MessageBoxIconType::WarningIcon;
        juce::Path shape;
        if (warning)
            shape.addTriangle (iconArea.getCentreX(), iconArea.getY(), iconArea.getRight(), iconArea.getBottom(),
                               iconArea.getX(), iconArea.getBottom());
        else
            shape.addEllipse (iconArea);
        g.setColour (EditorColours::accent);
        g.fillPath (warning ? shape.createPathWithRoundedCorners (3.0f) : shape);

        const auto glyph = warning ? "!" : (type == juce::MessageBoxIconType::InfoIcon ? "i" : "?");
        g.setColour (EditorColours::black);
        g.setFont (juce::Font (iconSize * 0.62f, juce::Font::bold));
        // In the triangle the glyph is centred in the area below a trim of 0.22 × 36 ≈ 7.9 pixels
        // from the top, where the shape is wide enough to hold it.
        g.drawText (glyph, iconArea.withTrimmedTop (warning ? iconSize * 0.22f : 0.0f), juce::Justification::centred,
                    false);
        textLeft = bounds.getX() + iconColumn;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text area runs from textLeft to the right of the bounds and stops the button height plus
    // 20 pixels above the bottom, leaving room for the window's buttons.
    textLayout.draw (g, juce::Rectangle<int> (textLeft, textTop, bounds.getWidth() - textLeft,
                                              bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                            .toFloat());
}
