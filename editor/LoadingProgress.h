#pragma once

#include "editor/DisplayScreen.h"
#include "editor/RefreshClock.h"
#include "samples/SampleManager.h"

#include <atomic>

// The display's loading page: "LOADING..." over a bar that fills as the
// recordings decode, or the library's error message when loading failed, or
// (the Standalone) that no audio device runs.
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

    // Message thread: in place of "LOADING...", says that no audio device
    // runs and where to choose one (the Standalone without a device).
    void setNoAudioDevice (bool none);
    bool showsNoAudioDevice() const noexcept { return noAudioDevice; }

    void paint (juce::Graphics& g) override;

    static constexpr const char* noAudioDeviceText = "NO AUDIO DEVICE\nOptions > Audio/MIDI Settings";

    void timerCallback() override;

private:
    void loadStateChanged (int newState) override;
    void sampleLoaded() override { requestRepaint(); }

    SampleManager& sampleManager;
    std::atomic<bool> finished{false};
    bool noAudioDevice = false;
};
