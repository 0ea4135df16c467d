#pragma once

#include "editor/FilmStrip.h"
#include "editor/Tooltip.h"
#include "editor/TooltipOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <unordered_set>

// A push button drawn from a film strip (frames: 0 normal, 1 pressed, 2 on;
// a two-frame strip shows frame 1 for on too) that tells its listeners of
// presses and releases. Without a parameter it keeps a latch that flips on
// every press and that its owner may set. Bound to a parameter it shows the
// parameter as on above 0.5, and a press toggles it (control resets it to
// its default) inside one change gesture that the release closes.
class TSButton : public TooltipOwner, private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void buttonPressed (TSButton&) {}
        virtual void buttonReleased (TSButton&) {}
    };

    static constexpr int timerIntervalMs = 33;

    TSButton (juce::Image filmStrip, int frameCount, juce::RangedAudioParameter* parameter = nullptr);
    ~TSButton() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    bool isLatched() const { return latched; }
    // Sets the latch of a button without a parameter and asks for a repaint.
    void setLatched (bool on);
    bool isPressed() const { return pressed; }

    // The popup text; when empty the bound parameter's name is shown.
    void setTooltipText (const juce::String& text) { tooltipText = text; }
    void setShowPopupOnClick (bool show) { showPopupOnClick = show; }
    void setShowPopupOnHover (bool show) { showPopupOnHover = show; }
    void setPopupHideDelayMs (int milliseconds) { popupHideDelayMs = milliseconds; }
    Tooltip* getPopup() const { return popup.get(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    void hideTooltip() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    int frameToShow() const;
    void requestPopup();
    void openPopup();
    template <typename Call>
    void tellListeners (Call call);

    FilmStrip filmStrip;
    juce::RangedAudioParameter* parameter;
    std::atomic<bool> repaintPending{false};
    bool pressed = false;
    bool gestureOpen = false;
    bool latched = false;
    juce::String tooltipText;
    bool showPopupOnClick = false;
    bool showPopupOnHover = false;
    int popupHideDelayMs = 2000;
    std::unordered_set<Listener*> listeners;
    std::unique_ptr<Tooltip> popup;
    // Where the last mouse move over the control happened.
    std::optional<juce::Point<int>> lastHoverPosition;
    int popupPlacement = Tooltip::below;
};
