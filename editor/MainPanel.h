#pragma once

#include "dsp/ClapNotifier.h"
#include "editor/ClappersComponent.h"
#include "editor/DisplayPanel.h"
#include "editor/DisplayShine.h"
#include "editor/FilmStripButton.h"
#include "editor/HiddenButton.h"
#include "editor/PanelLayout.h"
#include "editor/PopupLookAndFeel.h"
#include "editor/PresetBar.h"
#include "editor/PresetMenu.h"
#include "editor/RefreshClock.h"
#include "editor/SoundSelector.h"
#include "editor/StepButtons.h"
#include "editor/TriggerPad.h"
#include "prefs/Preferences.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class OstinelProcessor;

// The main panel: the background picture and every control on it, at the
// places of the layout table (editor/PanelLayout.h), in its stacking order,
// always in 800 × 650 logical pixels (the editor scales the whole panel).
// The menu button opens the menu of presets, tooltips, window size and
// version; the preset bar shows the current preset. On each tick of the
// editor's refresh clock it takes the claps that became audible from the
// engine and hands them to the crowd page and the sound buttons.
class MainPanel : public juce::Component,
                  public juce::DragAndDropContainer,
                  private FilmStripButton::Listener,
                  private ClapNotifier::Sink,
                  private RefreshClock::Client
{
public:
    // The sizes the "Window Size" menu offers.
    static constexpr float menuScales[]{0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
    static constexpr const char* versionText = "Version: " JucePlugin_VersionString;

    MainPanel (OstinelProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~MainPanel() override;

    // The menu as it is when opened now.
    juce::PopupMenu buildMenu();

    FilmStripButton& getMenuButton() { return *menuButton; }
    DisplayPanel& getDisplay() { return display; }
    DisplayShine& getDisplayShine() { return displayShine; }
    TriggerPad& getTriggerPad() { return *triggerPad; }
    SoundSelector& getSoundSelector() { return soundSelector; }
    StepButtons& getStepButtons() { return stepButtons; }
    ClappersComponent& getClappersComponent() { return clappersComponent; }
    HiddenButton& getHiddenTarget (int index) { return *hiddenTargets[static_cast<size_t> (index)]; }
    PresetMenu& getPresetMenu() { return presetMenu; }
    PresetBar& getPresetBar() { return presetBar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;

private:
    void buttonPressed (FilmStripButton& button) override;
    void clapperClapped (int slot, int velocity) override;
    void noteTriggered (int sound) override;

    OstinelProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    PopupLookAndFeel popupLookAndFeel;
    juce::Image backgroundImage;
    // The knobs and switches, owned here.
    std::vector<std::unique_ptr<juce::Component>> controls;
    DisplayPanel display;
    DisplayShine displayShine;
    std::unique_ptr<TriggerPad> triggerPad;
    SoundSelector soundSelector;
    StepButtons stepButtons;
    ClappersComponent clappersComponent;
    std::vector<std::unique_ptr<HiddenButton>> hiddenTargets;
    std::unique_ptr<FilmStripButton> menuButton;
    PresetMenu presetMenu;
    PresetBar presetBar;
    juce::SharedResourcePointer<Preferences> preferences;
    // Every child with its place, in stacking order.
    std::vector<std::pair<juce::Component*, ostinel::layout::Bounds>> placed;
};
