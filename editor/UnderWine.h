#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor does differently when the Windows build runs under Wine (a
// Linux host's bridge for Windows plug-ins, or testing): Wine's OpenGL and
// its display-refresh wait do not behave as Windows' do.
namespace UnderWine
{
// Whether this process runs under Wine (always false outside Windows).
bool detected();

// The framework's Windows windows repaint only when a thread waiting for the
// display's refresh says so; under Wine on a virtual display that wait can
// stop returning, and every window stops painting. While one of these
// exists (under Wine only), a timer on the message thread hands every
// window's pending repaints over as the refresh would, about 60 times a
// second.
class RepaintPump : private juce::Timer
{
public:
    RepaintPump();
    ~RepaintPump() override;

private:
    void timerCallback() override;
};
} // namespace UnderWine
