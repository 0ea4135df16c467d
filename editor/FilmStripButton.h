#pragma once

#include "editor/ChangeGesture.h"
#include "editor/FilmStrip.h"
#include "editor/PopupControl.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_set>

// A push button drawn from a film strip (frames: 0 normal, 1 pressed, 2 on;
// a two-frame strip shows frame 1 for on too) that tells its listeners of
// presses and releases. Without a parameter it keeps a latch that flips on
// every press and that its owner may set. Bound to a parameter it shows the
// parameter as on above 0.5, and a press toggles it (control resets it to
// its default) inside one change gesture that the release closes.
class FilmStripButton : public PopupControl, private RefreshClock::Client
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void buttonPressed (FilmStripButton&) {}
        virtual void buttonReleased (FilmStripButton&) {}
    };

    FilmStripButton (juce::Image filmStrip, int frameCount, juce::RangedAudioParameter* parameter = nullptr);
    ~FilmStripButton() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    bool isLatched() const { return latched; }
    // Sets the latch of a button without a parameter and asks for a repaint.
    void setLatched (bool on);
    bool isPressed() const { return pressed; }

    // The popup text; when empty the bound parameter's name is shown.
    void setTooltipText (const juce::String& text) { tooltipText = text; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    int frameToShow() const;
    juce::String popupText() const override;
    template <typename Call>
    void tellListeners (Call call);

    FilmStrip filmStrip;
    juce::RangedAudioParameter* parameter;
    bool pressed = false;
    // Open on the parameter from press to release.
    ChangeGesture gesture;
    bool latched = false;
    juce::String tooltipText;
    std::unordered_set<Listener*> listeners;
    // The frame the last repaint showed; a tick that finds another repaints.
    int paintedFrame = 0;
};
