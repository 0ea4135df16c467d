#pragma once

#include "editor/TooltipOwner.h"

#include <memory>

// The editor's speech bubble: a value popup beside a knob or a hint beside a
// control. Created, shown and deleted by its owner; placed on the side of the
// owner with the most room among the allowed ones, always inside its parent
// horizontally, and never in the way of the mouse.
class Tooltip : public juce::Component, public juce::Timer
{
public:
    // Allowed sides, a bit set (the values of juce::BubbleComponent::BubblePlacement).
    enum Placement
    {
        above = juce::BubbleComponent::above,
        below = juce::BubbleComponent::below,
        left = juce::BubbleComponent::left,
        right = juce::BubbleComponent::right
    };

    Tooltip (TooltipOwner& owner, int placements);
    ~Tooltip() override;

    // Creates a bubble for owner, shows it in the plug-in's editor (outside
    // any scaled content, in every wrapper's window) and sets its text.
    static std::unique_ptr<Tooltip> open (TooltipOwner& owner, int placements, const juce::String& text);

    // Stores the text, places the bubble relative to its owner and repaints.
    void setText (const juce::String& newText);

    const juce::String& getText() const { return text; }
    juce::Rectangle<int> getBody() const { return body; }
    juce::Point<int> getArrowTip() const { return arrowTip; }
    const juce::Font& getFont() const { return font; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // The hide timer (started by the owner) asks the owner to delete this bubble.
    void timerCallback() override;

private:
    void reposition();

    TooltipOwner& owner;
    juce::Rectangle<int> body;
    juce::Point<int> arrowTip;
    int placements;
    juce::Font font;
    juce::String text;
};
