#pragma once

#include "editor/FilmStrip.h"
#include "editor/RefreshClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <unordered_set>

// One button of the sound selector: a body that glows when selected and
// flashes when a clap of its sound plays, and a label strip (unselected,
// selected). Selection changes may arrive on any thread: they only store a
// flag and ask for a repaint, which the editor's refresh clock carries out.
class SoundButton : public juce::Component, private RefreshClock::Client
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void soundButtonClicked (SoundButton*) = 0;
    };

    // The flash lost per tick: a flash fades in six ticks.
    static constexpr float flashDecay = 1.0f / 6.0f;

    // The label strip's frames: unselected, selected.
    SoundButton (FilmStrip labelStrip, juce::Image unlitImage, juce::Image litImage);

    void addListener (Listener* listener) { listeners.insert (listener); }
    void removeListener (Listener* listener) { listeners.erase (listener); }

    void setSelected (bool shouldBeSelected);
    bool isSelected() const { return selected.load (std::memory_order_relaxed); }

    // A clap of this button's sound (message thread).
    void startFlash();
    float getFlash() const { return flash; }
    // The opacity the lit body is painted with.
    float litLevel() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

    // One tick of the refresh clock (tests call it to step the fade).
    void timerCallback() override;

private:
    FilmStrip labelStrip;
    juce::Image unlitImage;
    juce::Image litImage;
    std::atomic<bool> selected{false};
    float flash = 0.0f;
    std::unordered_set<Listener*> listeners;
};
