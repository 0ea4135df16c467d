#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A transparent layer over a window's whole content, in front of every
// other child. The framework paints it whenever any part of the window is
// repainted, so its count is the number of times the window was painted.
class PaintCounter : public juce::Component
{
public:
    explicit PaintCounter (juce::Component& window)
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
        window.addAndMakeVisible (*this);
        setBounds (window.getLocalBounds());
    }

    ~PaintCounter() override
    {
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);
    }

    void paint (juce::Graphics&) override { ++paints; }

    // Read and reset on the message thread only.
    int paints = 0;
};
