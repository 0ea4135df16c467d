#pragma once

#include "editor/DisplayScreen.h"
#include "editor/RefreshClock.h"
#include "samples/SampleManager.h"

#include <atomic>

// The display's loading page: "LOADING..." over a bar that fills as the
// recordings decode, or the library's error message when loading failed.
// Notifications arrive on the loading thread and only raise a flag; the
// editor's refresh clock repaints, and the page leaves the clock after the
// first repaint once loading has ended.
class LoadingProgress : public DisplayScreen, private RefreshClock::Client, private SampleManager::Listener
{
public:
    explicit LoadingProgress (SampleManager& sampleManager);
    ~LoadingProgress() override;

    // The width of the bar's fill on a page of the given width.
    static int fillWidth (float progress, int pageWidth);
    int fillWidth() const { return fillWidth (sampleManager.getProgress(), getWidth()); }

    void paint (juce::Graphics& g) override;

    void timerCallback() override;

private:
    void loadStateChanged (int newState) override;
    void sampleLoaded() override { requestRepaint(); }

    SampleManager& sampleManager;
    std::atomic<bool> finished{false};
};
