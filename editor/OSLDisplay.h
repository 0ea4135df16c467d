#pragma once

#include "core/SettingsListeners.h"
#include "editor/DisplayScreen.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <unordered_map>

class KV7AudioProcessor;
class KV7Settings;
class LoadingProgress;

// The panel's small screen: one page per display mode (0 loading, 1 the
// crowd), cross-faded when the engine changes the mode. In the Standalone,
// while no audio device runs, the loading page says so whatever the mode. The mode change
// arrives on the audio thread and only stores the new mode; a tick of the
// editor's refresh clock carries out the fade, so nothing reaches a display
// that no longer exists.
class OSLDisplay : public juce::Component, private DisplayModeListener, private RefreshClock::Client
{
public:
    static constexpr int fadeMs = 100;
    static constexpr int noMode = -1;

    OSLDisplay (KV7AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~OSLDisplay() override;

    int getCurrentMode() const { return currentMode; }
    DisplayScreen* getScreen (int mode) const;

    void resized() override;

    // Any thread: remembers the mode for the next tick.
    void displayModeChanged (int mode) override;
    // Shows the mode that arrived last, if it differs (message thread).
    void timerCallback() override;

private:
    void showMode (int mode);

    KV7AudioProcessor& processor;
    KV7Settings& settings;
    const bool standalone;
    bool showingNoAudioDevice = false;
    int currentMode;
    std::atomic<int> pendingMode{noMode};
    std::unordered_map<int, std::unique_ptr<DisplayScreen>> screens;
    LoadingProgress* loadingPage = nullptr;
};
