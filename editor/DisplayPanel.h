#pragma once

#include "editor/DisplayScreen.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <unordered_map>

class OstinelProcessor;
class EngineSettings;
class ClapperVisualization;
class LoadingProgress;

// The panel's small screen: one page per display mode (0 loading, 1 the
// crowd), cross-faded when the engine's mode changes. In the Standalone,
// while no audio device runs, the loading page says so whatever the mode.
// Each tick of the editor's refresh clock reads the engine's mode and starts
// the fade when it differs from the page shown.
class DisplayPanel : public juce::Component, private RefreshClock::Client
{
public:
    static constexpr int fadeMs = 100;

    DisplayPanel (OstinelProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~DisplayPanel() override;

    int getCurrentMode() const { return currentMode; }
    DisplayScreen* getScreen (int mode) const;

    void resized() override;

    // A clapper of the crowd page clapped (message thread).
    void clapperClapped (int slot, int velocity);

    // Shows the engine's mode, if it differs from the page shown (message thread).
    void timerCallback() override;

private:
    void showMode (int mode);

    OstinelProcessor& processor;
    EngineSettings& settings;
    const bool standalone;
    bool showingNoAudioDevice = false;
    int currentMode;
    std::unordered_map<int, std::unique_ptr<DisplayScreen>> screens;
    LoadingProgress* loadingPage = nullptr;
    ClapperVisualization* crowdPage = nullptr;
};
