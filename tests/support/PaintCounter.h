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

    void paint (juce::Graphics& g) override
    {
        ++paints;
        regions.add (g.getClipBounds());
    }

    void reset()
    {
        paints = 0;
        regions.clear();
    }

    // What was painted since the last reset, for a failure's message.
    juce::String describeRegions() const
    {
        juce::StringArray parts;
        for (const auto& r : regions)
            parts.add (r.toString());
        return parts.joinIntoString ("; ");
    }

    // Read and reset on the message thread only.
    int paints = 0;
    juce::RectangleList<int> regions;
};
