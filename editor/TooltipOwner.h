#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A control that owns at most one Tooltip bubble at a time. The bubble asks
// its owner to hide it (when its hide timer runs out); it never deletes
// itself.
class TooltipOwner : public juce::Component
{
public:
    // Deletes the owned bubble, if there is one.
    virtual void hideTooltip() = 0;
};
