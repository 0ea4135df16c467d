/*
 * Tests the Tooltip bubble and PopupControl: the bubble's size from its 13 px font, the side it
 * picks around a target, how it is kept inside the editor, its size and arrow under scaled
 * content, the hide timer, its painting and how the tooltips preference governs when it opens. The
 * fixture nests window, editor, content and target, and setScale transforms the content the way
 * the plug-in window scales it. Bubbles opened on the target are placed in the editor, outside the
 * scaled content, so their positions and arrow tips are checked in editor coordinates. The target
 * owns its bubble and deletes it when asked to hide.
 */
#include "EditorTestSupport.h"

#include "support/MessageLoop.h"

#include "editor/EditorFonts.h"
#include "editor/PopupControl.h"
#include "editor/PopupLookAndFeel.h"
#include "editor/Tooltip.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editortest;

namespace
{
// A control standing in for a knob or button.
struct Target : TooltipOwner
{
    // Deleting the bubble here is how the bubble's own hide timer gets rid of it.
    void hideTooltip() override { bubble.reset(); }
    std::unique_ptr<Tooltip> bubble;
};

// A host window whose first child is the editor, which holds the 800 × 650
// panel content (scaled like the plug-in window) with a target on it.
class TooltipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.addAndMakeVisible (editor);
        editor.addAndMakeVisible (content);
        content.addAndMakeVisible (target);
        setScale (1.0f);
    }

    void setScale (float scale)
    {
        // The content is always 800 × 650 in its own coordinates; the editor and window take the
        // scaled size, e.g. 1600 × 1300 at scale 2.
        content.setBounds (0, 0, 800, 650);
        content.setTransform (juce::AffineTransform::scale (scale));
        const auto size = juce::roundToInt (800 * scale);
        editor.setBounds (0, 0, size, juce::roundToInt (650 * scale));
        window.setBounds (0, 0, size, juce::roundToInt (650 * scale));
    }

    Tooltip& open (juce::Rectangle<int> targetBounds, int placements, const juce::String& text)
    {
        target.setBounds (targetBounds);
        // The bubble is kept in the target, so it lives until the next open, hideTooltip or a
        // reset.
        target.bubble = Tooltip::open (target, placements, text);
        return *target.bubble;
    }

    // Where the arrow points, in the editor's coordinates.
    static juce::Point<int> arrowInParent (const Tooltip& bubble)
    {
        // getArrowTip is relative to the bubble, so adding its position gives the tip in the
        // editor.
        return bubble.getPosition() + bubble.getArrowTip();
    }

    static int bodyWidthFor (const Tooltip& bubble, const juce::String& text)
    {
        // The body is the text width rounded up plus 18 px of padding.
        return static_cast<int> (std::ceil (bubble.getFont().getStringWidthFloat (text))) + 18;
    }

    juce::Component window, editor, content;
    Target target;
};

TEST_F (TooltipTest, BubbleSizeFollowsTheTextInThirteenPixelLiberationSans)
{
    auto& bubble = open ({579, 235, 50, 60}, Tooltip::left | Tooltip::right, "Pan: 0%");
    EXPECT_EQ (bubble.getParentComponent(), &editor) << "outside the scaled content";
    // The typeface is only checked where Liberation Sans is installed; the 13 px height is checked
    // everywhere.
    if (juce::Font::findAllTypefaceNames().contains ("Liberation Sans"))
    {
        EXPECT_EQ (bubble.getFont().getTypefaceName(), "Liberation Sans");
    }
    EXPECT_FLOAT_EQ (bubble.getFont().getHeight(), 13.0f);

    const int width = bodyWidthFor (bubble, "Pan: 0%");
    // More than 48 means the text itself measured over 30 px, so real glyphs were used.
    EXPECT_GT (width, 18 + 30) << "the font has glyphs";
    // The body sits 15 px in from the bubble's top and left and is 26 px high; the bubble adds 15
    // px on every side, hence width + 30 and 26 + 30.
    EXPECT_EQ (bubble.getBody(), juce::Rectangle<int> (15, 15, width, 26));
    EXPECT_EQ (bubble.getWidth(), width + 30);
    EXPECT_EQ (bubble.getHeight(), 26 + 30);
    EXPECT_EQ (bubble.getText(), "Pan: 0%");
    bool clicks = true, childClicks = true;
    bubble.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "never in the way of the mouse";
    EXPECT_TRUE (bubble.isAlwaysOnTop());
}

TEST_F (TooltipTest, FontNamesResolveToInstalledFaces)
{
    const bool liberation = juce::Font::findAllTypefaceNames().contains ("Liberation Sans");
    const auto standIn = liberation ? juce::String ("Liberation Sans") : juce::Font::getDefaultSansSerifFontName();
    // Helvetica and Arial resolve to Liberation Sans when installed, otherwise to the default
    // sans-serif face; an installed name resolves to itself.
    EXPECT_EQ (EditorFonts::resolveTypefaceName ("Helvetica"), standIn);
    EXPECT_EQ (EditorFonts::resolveTypefaceName ("Arial"), standIn);
    EXPECT_EQ (EditorFonts::resolveTypefaceName ("Liberation Mono"), "Liberation Mono");
}

TEST_F (TooltipTest, PlacementTakesTheSideWithMostRoom)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> target;
        int placements;
        juce::Point<int> arrow; // in the editor
        // The arrow tip inside the bubble: -1 for the middle of the bubble,
        // -2 for 10 px past the body's right or bottom edge.
        juce::Point<int> tipInBubble;
    };
    const int leftOrRight = Tooltip::left | Tooltip::right;
    const int all = leftOrRight | Tooltip::above | Tooltip::below;
    // Example: a knob at x 668 of an 800 px editor has more room on its left, so the arrow touches
    // its left edge at y 225 + 75/2 = 262; one at x 79 gets the right side, its tip at 79 + 50 =
    // 129. With no side allowed the bubble goes above.
    const Case cases[]{
        {"knob in the right half: left, at its left edge and half height",
         {668, 225, 65, 75},
         leftOrRight,
         {668, 262},
         {-2, -1}},
        {"knob near the left edge: right", {79, 344, 50, 60}, leftOrRight, {129, 374}, {5, -1}},
        {"only below", {300, 100, 40, 20}, Tooltip::below, {320, 120}, {-1, 5}},
        {"nothing allowed: above", {300, 300, 40, 20}, 0, {320, 300}, {-1, -2}},
        {"a long target prefers its long sides", {350, 315, 100, 20}, all, {400, 315}, {-1, -2}},
        {"a tall target prefers its tall sides", {380, 420, 20, 100}, all, {400, 470}, {5, -1}},
    };
    for (const auto& c : cases)
    {
        auto& bubble = open (c.target, c.placements, "Volume: 0.00 dB");
        const auto body = bubble.getBody();
        EXPECT_EQ (arrowInParent (bubble), c.arrow) << c.name;
        // Turns the table's sentinels −1 and −2 into the expected tip coordinate for this bubble.
        const int tipX = c.tipInBubble.x == -1   ? bubble.getWidth() / 2
                         : c.tipInBubble.x == -2 ? body.getRight() + 10
                                                 : c.tipInBubble.x;
        const int tipY = c.tipInBubble.y == -1   ? bubble.getHeight() / 2
                         : c.tipInBubble.y == -2 ? body.getBottom() + 10
                                                 : c.tipInBubble.y;
        EXPECT_EQ (bubble.getArrowTip(), juce::Point<int> (tipX, tipY)) << c.name;
    }
}

TEST_F (TooltipTest, BodyIsKeptInsideTheEditorHorizontally)
{
    // The menu button's corner: the bubble below overhangs the right edge and
    // moves left by exactly that much; its arrow still points at the button.
    auto& right = open ({765, 5, 15, 15}, Tooltip::below, "Menu and window size");
    // Centred on the button's centre (765 + 15/2 = 772), the bubble's body would end past 800 by
    // overhang; the bubble moves left by exactly that, so the body ends at 800 while the arrow
    // still points at (772, 5 + 15).
    const int natural = 765 + 7 - right.getWidth() / 2;
    const int overhang = natural + right.getWidth() - 15 - 800;
    ASSERT_GT (overhang, 0);
    EXPECT_EQ (right.getX(), natural - overhang);
    EXPECT_EQ (right.getX() + right.getBody().getRight(), 800);
    EXPECT_EQ (arrowInParent (right), juce::Point<int> (772, 20));

    auto& left = open ({0, 300, 20, 20}, Tooltip::below, "Left edge");
    // A body pushed back to the editor's left edge at 0 puts the bubble at −15, its margin hanging
    // outside.
    EXPECT_EQ (left.getX(), -15) << "the body starts at the editor's left edge";
    EXPECT_EQ (arrowInParent (left), juce::Point<int> (10, 320));

    // A body that starts exactly at 0 stays where it is.
    const int half = left.getWidth() / 2;
    // Target centre = half − 25 + 10 = half − 15, so the centred bubble starts at −15 and its body
    // at 0: no shift, and the tip stays at the bubble's middle.
    auto& exact = open ({half - 15 - 10, 300, 20, 20}, Tooltip::below, "Left edge");
    EXPECT_EQ (exact.getX(), -15);
    EXPECT_EQ (exact.getArrowTip().x, half);
}

TEST_F (TooltipTest, ScaledContentKeepsBubbleSizeAndPointsAtTheScaledKnob)
{
    auto& atNormal = open ({129, 267, 50, 60}, Tooltip::left | Tooltip::right, "Mic Balance: 50%");
    const auto normalSize = atNormal.getBounds().getWidth();

    // The bubble lives in the unscaled editor, so at scale 2 its font, width and body height stay
    // as at scale 1.
    setScale (2.0f);
    auto& atDouble = open ({129, 267, 50, 60}, Tooltip::left | Tooltip::right, "Mic Balance: 50%");
    EXPECT_FLOAT_EQ (atDouble.getFont().getHeight(), 13.0f);
    EXPECT_EQ (atDouble.getWidth(), normalSize);
    EXPECT_EQ (atDouble.getBody().getHeight(), 26);
    // The knob covers (258, 534, 100, 120) in the editor: the arrow touches its right edge.
    EXPECT_EQ (arrowInParent (atDouble), juce::Point<int> (358, 594));
}

TEST_F (TooltipTest, HideTimerAsksTheOwnerToDeleteTheBubble)
{
    open ({100, 100, 50, 60}, Tooltip::right, "Slide: 0 Ticks");
    target.bubble->startTimer (1);
    // The callback is called directly instead of waiting for the 1 ms timer.
    target.bubble->timerCallback();
    EXPECT_EQ (target.bubble, nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 1) << "only the content is left";
}

TEST_F (TooltipTest, PaintsAPaleBubbleWithGreyText)
{
    PopupLookAndFeel lookAndFeel;
    // The bubble is not a child of the target, so its look-and-feel must come through the owner's
    // parents.
    editor.setLookAndFeel (&lookAndFeel);
    auto& bubble = open ({100, 100, 50, 60}, Tooltip::right, "Pan: 0%");
    EXPECT_EQ (&bubble.getLookAndFeel(), &lookAndFeel) << "taken from the owner's parents";

    // A cleared ARGB image the bubble's size, so untouched pixels keep alpha 0.
    juce::Image image (juce::Image::ARGB, bubble.getWidth(), bubble.getHeight(), true);
    {
        juce::Graphics g (image);
        bubble.paintEntireComponent (g, true);
    }
    const auto body = bubble.getBody();
    EXPECT_EQ (image.getPixelAt (body.getX() + 3, body.getY() + 3), juce::Colour (0xffffffe0)) << "fill";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the margin stays clear";
    // The top edge's middle pixel is dark: the outline.
    EXPECT_LT (image.getPixelAt (body.getCentreX(), body.getY()).getBrightness(), 0.6f) << "outline";
    // Four pixels left of the body at mid height lie in the margin where a right-placed bubble's
    // arrow points back at the target.
    EXPECT_GT (image.getPixelAt (body.getX() - 4, body.getCentreY()).getAlpha(), 0) << "the arrow";

    // Some pixels inside the body carry the grey text.
    int textPixels = 0;
    // The scan keeps 2 px inside the body to leave out the outline; pixels darker than 0.8 are
    // taken as text.
    for (int y = body.getY() + 2; y < body.getBottom() - 2; ++y)
        for (int x = body.getX() + 2; x < body.getRight() - 2; ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.8f)
                ++textPixels;
    EXPECT_GT (textPixels, 20);

    target.bubble.reset();
    editor.setLookAndFeel (nullptr);
}

// A control whose bubble shows a value, or a hint.
struct ValueControl : PopupControl
{
    // Opens to the right of the control; showsValue picks between a value bubble and a hint.
    explicit ValueControl (bool showsValue)
        : PopupControl ({.placements = Tooltip::right, .showsValue = showsValue})
    {
    }
    juce::String popupText() const override { return "Volume: -3.0 dB"; }
    using PopupControl::requestPopupForPress;
    using PopupControl::valueChangedByUser;
};

TEST_F (TooltipTest, TheTooltipsSettingGovernsHoverOnlyAValueBeingChangedStillShows)
{
    ScopedTemporaryPreferences preferences;
    struct Case
    {
        const char* name;
        bool tooltips;
        bool showsValue;
        bool shownOnPress;
        bool shownOnChange;
    };
    // Per the table, a value bubble shows on press and on change whatever the setting; a hint
    // shows on press only with tooltips on, and never on a change.
    const Case cases[]{
        {"value bubble, tooltips on", true, true, true, true},
        {"value bubble, tooltips off", false, true, true, true},
        {"hint, tooltips on", true, false, true, false},
        {"hint, tooltips off", false, false, false, false},
    };
    for (const auto& c : cases)
    {
        preferences.get().setTooltips (c.tooltips);
        ValueControl control (c.showsValue);
        control.setShowPopupOnHover (true);
        control.setBounds (100, 100, 50, 60);
        // The control is put on the content so the bubble can find the editor through its parents.
        content.addAndMakeVisible (control);

        control.requestPopupForPress();
        runMessageLoop (20);
        EXPECT_EQ (control.getPopup() != nullptr, c.shownOnPress) << c.name << ": press";
        // Closed before the change step, so any bubble seen there comes from the change.
        control.hideTooltip();

        // A change without a held button (a wheel turn): shown, then gone
        // after a short while.
        control.valueChangedByUser();
        runMessageLoop (20);
        EXPECT_EQ (control.getPopup() != nullptr, c.shownOnChange) << c.name << ": change";
        if (c.shownOnChange)
        {
            // Waits up to the hide delay plus a second of slack for the bubble to close without a
            // hide call.
            EXPECT_TRUE (runMessageLoopUntil ([&] { return control.getPopup() == nullptr; },
                                              PopupControl::valueChangeHideDelayMs + 1000))
                << c.name << ": closes by itself";
        }
        // Removed before the control is destroyed at the end of the iteration.
        content.removeChildComponent (&control);
    }
}
} // namespace
