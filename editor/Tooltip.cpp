#include "editor/Tooltip.h"

#include "editor/BubblePath.h"
#include "editor/EditorFonts.h"
#include "editor/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace shape = ostinel::layout::bubble;

namespace
{
// Where an owner's bubble lives: the plug-in's editor, wherever the wrapper
// puts it (a window may hold title-bar buttons and other wrapper parts as
// well). Without an editor (tools, tests), the child of the top-level
// component that holds the owner; the top-level component itself when the
// owner is its direct child; nothing when the owner is alone.
juce::Component* bubbleParentFor (juce::Component& owner)
{
    if (auto* editor = owner.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;
    auto* top = owner.getTopLevelComponent();
    if (top == &owner)
        return nullptr;
    auto* branch = &owner;
    while (branch->getParentComponent() != top)
        branch = branch->getParentComponent();
    return branch != &owner ? branch : top;
}
} // namespace

Tooltip::Tooltip (TooltipOwner& ownerComponent, int allowedPlacements)
    : owner (ownerComponent)
    , placements (allowedPlacements)
    , font (EditorFonts::bubble())
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
    setLookAndFeel (&owner.getLookAndFeel());
}

Tooltip::~Tooltip()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

std::unique_ptr<Tooltip> Tooltip::open (TooltipOwner& owner, int placements, const juce::String& text)
{
    auto bubble = std::make_unique<Tooltip> (owner, placements);
    bubble->setVisible (true);

    if (auto* parent = bubbleParentFor (owner))
        parent->addChildComponent (*bubble);

    bubble->setText (text);
    return bubble;
}

void Tooltip::setText (const juce::String& newText)
{
    text = newText;
    reposition();
    repaint();
}

void Tooltip::reposition()
{
    // 1. Body and whole size: the text's width plus its padding by twice the
    // font height.
    const int contentWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + shape::textPadding;
    const int contentHeight = static_cast<int> (font.getHeight() * 2.0f);
    body = {shape::margin, shape::margin, contentWidth, contentHeight};
    const int totalWidth = contentWidth + 2 * shape::margin;
    const int totalHeight = contentHeight + 2 * shape::margin;

    // 2, 3. The owner and the room around it, in the parent's space (through
    // any transform on the way), or on the screen without a parent.
    auto* parent = getParentComponent();
    juce::Rectangle<int> target;
    juce::Rectangle<int> available;
    if (parent != nullptr)
    {
        target = parent->getLocalArea (&owner, owner.getLocalBounds());
        available = parent->getLocalBounds();
    }
    else
    {
        target = owner.getScreenBounds();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (target);
        available = display != nullptr ? display->totalArea : target;
    }

    // 4. Room on each allowed side; -1 for a side that is not allowed.
    const auto room = [this] (int side, int space) { return (placements & side) != 0 ? std::max (0, space) : -1; };
    int spaceAbove = room (above, target.getY() - available.getY());
    int spaceBelow = room (below, available.getBottom() - target.getBottom());
    int spaceLeft = room (left, target.getX() - available.getX());
    int spaceRight = room (right, available.getRight() - target.getRight());

    // 5. Long targets prefer the long sides.
    const int neededHeight = totalHeight + shape::roomSlack;
    const int neededWidth = totalWidth + shape::roomSlack;
    if (target.getWidth() > target.getHeight() * 2 && (spaceAbove > neededHeight || spaceBelow > neededHeight))
    {
        spaceLeft = spaceRight = 0;
    }
    else if (target.getWidth() < target.getHeight() / 2 && (spaceLeft > neededWidth || spaceRight > neededWidth))
    {
        spaceAbove = spaceBelow = 0;
    }

    // 6. The side with the most room; ties go vertical.
    juce::Point<int> anchor;
    if (std::max (spaceAbove, spaceBelow) >= std::max (spaceLeft, spaceRight))
    {
        anchor.x = target.getX() + target.getWidth() / 2;
        arrowTip.x = totalWidth / 2;
        if (spaceAbove >= spaceBelow)
        {
            anchor.y = target.getY();
            arrowTip.y = body.getBottom() + shape::arrowLength;
        }
        else
        {
            anchor.y = target.getBottom();
            arrowTip.y = body.getY() - shape::arrowLength;
        }
    }
    else
    {
        anchor.y = target.getY() + target.getHeight() / 2;
        arrowTip.y = totalHeight / 2;
        if (spaceLeft > spaceRight)
        {
            anchor.x = target.getX();
            arrowTip.x = body.getRight() + shape::arrowLength;
        }
        else
        {
            anchor.x = target.getRight();
            arrowTip.x = body.getX() - shape::arrowLength;
        }
    }

    // 7. The arrow's tip sits on the anchor.
    auto bounds = juce::Rectangle<int> (anchor.x - arrowTip.x, anchor.y - arrowTip.y, totalWidth, totalHeight);

    // 8. Keep the body inside the parent horizontally; the arrow keeps
    // pointing at the target.
    if (parent != nullptr)
    {
        const int overhang = bounds.getRight() - shape::margin - parent->getWidth();
        if (overhang > 0)
        {
            bounds.translate (-overhang, 0);
            arrowTip.x += overhang;
        }
        else if (bounds.getX() + shape::margin < 0)
        {
            const int shift = -shape::margin - bounds.getX();
            bounds.translate (shift, 0);
            arrowTip.x -= shift;
        }
    }

    setBounds (bounds);
}

void Tooltip::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    drawBubbleShape (g, body.toFloat(), arrowTip.toFloat(), lf.findColour (juce::BubbleComponent::backgroundColourId),
                     lf.findColour (juce::BubbleComponent::outlineColourId));

    g.reduceClipRegion (body);
    g.setOrigin (body.getPosition());
    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.drawFittedText (text, 0, shape::textDrop, body.getWidth(), body.getHeight() - shape::textDrop,
                      juce::Justification::centred, 1);
}

void Tooltip::timerCallback()
{
    stopTimer();
    // Deletes this bubble: nothing may touch it after this call.
    owner.hideTooltip();
}
