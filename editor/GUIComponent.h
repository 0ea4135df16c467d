#pragma once

#include "editor/ClappersComponent.h"
#include "editor/DisplayShine.h"
#include "editor/HiddenButton.h"
#include "editor/OSLDisplay.h"
#include "editor/PanelLayout.h"
#include "editor/PopupLookAndFeel.h"
#include "editor/PresetBar.h"
#include "editor/PresetMenu.h"
#include "editor/SoundSelector.h"
#include "editor/StepButtons.h"
#include "editor/TSButton.h"
#include "editor/TriggerPad.h"
#include "prefs/Preferences.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class KV7AudioProcessor;

// The main panel: the background picture and every control on it, at the
// places of the layout table (editor/PanelLayout.h), in its stacking order,
// always in 800 × 650 logical pixels (the editor scales the whole panel).
// The menu button opens the menu of presets, tooltips, window size and
// version; the preset bar shows the current preset.
class GUIComponent : public juce::Component, public juce::DragAndDropContainer, private TSButton::Listener
{
public:
    // The sizes the "Window Size" menu offers.
    static constexpr float menuScales[]{0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
    static constexpr const char* versionText = "Version: " JucePlugin_VersionString;

    GUIComponent (KV7AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~GUIComponent() override;

    // The menu as it is when opened now.
    juce::PopupMenu buildMenu();

    TSButton& getMenuButton() { return *menuButton; }
    OSLDisplay& getDisplay() { return display; }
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

private:
    void buttonPressed (TSButton& button) override;

    juce::AudioProcessorValueTreeState& parameters;
    PopupLookAndFeel popupLookAndFeel;
    juce::Image backgroundImage;
    // The knobs and switches, owned here.
    std::vector<std::unique_ptr<juce::Component>> controls;
    OSLDisplay display;
    DisplayShine displayShine;
    std::unique_ptr<TriggerPad> triggerPad;
    SoundSelector soundSelector;
    StepButtons stepButtons;
    ClappersComponent clappersComponent;
    std::vector<std::unique_ptr<HiddenButton>> hiddenTargets;
    std::unique_ptr<TSButton> menuButton;
    PresetMenu presetMenu;
    PresetBar presetBar;
    juce::SharedResourcePointer<Preferences> preferences;
    // Every child with its place, in stacking order.
    std::vector<std::pair<juce::Component*, ostinel::layout::Bounds>> placed;
};
