#pragma once

#include "editor/FilmStripButton.h"
#include "editor/PresetMenu.h"
#include "editor/RefreshClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OstinelProcessor;

// The current preset's name in the window the background draws, between the
// previous and next buttons; a click on the name opens the presets menu. The
// name follows selections made anywhere (the host's program list, the menu,
// another thread) on the editor's clock, and carries a mark while the sound
// differs from the preset's (a knob turned since, a project's own state).
class PresetBar : public juce::Component, private FilmStripButton::Listener, private RefreshClock::Client
{
public:
    PresetBar (OstinelProcessor& processor, PresetMenu& menu);
    ~PresetBar() override;

    FilmStripButton& getPreviousButton() { return *previous; }
    FilmStripButton& getNextButton() { return *next; }
    // The name as shown, and whether it carries the changed mark.
    juce::String getShownName() const { return shownName; }
    bool isShownChanged() const { return shownChanged; }
    static constexpr const char* changedMark = " *";
    // Shown when the sound belongs to no preset (its file was deleted).
    static constexpr const char* noPresetText = "Unsaved";

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void buttonPressed (FilmStripButton& button) override;
    void timerCallback() override;
    void update();

    OstinelProcessor& processor;
    PresetMenu& menu;
    std::unique_ptr<FilmStripButton> previous, next;
    bool differsFromPreset() const;

    juce::String shownName;
    bool shownChanged = false;
    int shownSelection = -1;
};
