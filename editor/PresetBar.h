#pragma once

#include "editor/PresetMenu.h"
#include "editor/RefreshClock.h"
#include "editor/TSButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KV7AudioProcessor;

// The current preset's name in the window the background draws, between the
// previous and next buttons; a click on the name opens the presets menu. The
// name follows selections made anywhere (the host's program list, the menu,
// another thread) on the editor's clock.
class PresetBar : public juce::Component, private TSButton::Listener, private RefreshClock::Client
{
public:
    PresetBar (KV7AudioProcessor& processor, PresetMenu& menu);
    ~PresetBar() override;

    TSButton& getPreviousButton() { return *previous; }
    TSButton& getNextButton() { return *next; }
    // The name as shown.
    juce::String getShownName() const { return shownName; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void buttonPressed (TSButton& button) override;
    void timerCallback() override;
    void update();

    KV7AudioProcessor& processor;
    PresetMenu& menu;
    std::unique_ptr<TSButton> previous, next;
    juce::String shownName;
    int shownSelection = -1;
};
