#pragma once

#include "editor/FilmStrip.h"
#include "editor/Tooltip.h"
#include "editor/TooltipOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// A rotary knob drawn from a film strip and bound to one parameter. Dragged
// vertically (up raises) with the pointer hidden and free to pass the screen
// edges; it reappears where the press began. Shift makes the drag eight times
// finer, control (command) resets to the default. Optional sticky detents
// hold the value while the drag crosses them, and a value popup shows the
// parameter's name and value beside the knob.
//
// Parameter changes may arrive on the audio or host thread: they only store
// the value and raise a flag, and a 33 ms timer on the message thread
// repaints, so automation repaints at most 30 times a second.
class TSKnob : public TooltipOwner, private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 33;
    // Drag space taken by each detent's sticky zone (15 px at 150 px per range).
    static constexpr double detentWidth = 0.1;
    // The drag becomes this much finer with the shift key.
    static constexpr double fineFactor = 0.125;

    TSKnob (juce::Image filmStrip, int frameCount, juce::RangedAudioParameter& parameter);
    ~TSKnob() override;

    // Adds a sticky value (normalised, 0…1).
    void addDetent (double value);

    // Vertical mouse travel for the whole range (at least 1 pixel).
    void setDragPixels (int pixels);
    void setShowPopupOnClick (bool show) { showPopupOnClick = show; }
    void setShowPopupOnHover (bool show) { showPopupOnHover = show; }
    // How long a hover popup stays after the last mouse move; -1 keeps it.
    void setPopupHideDelayMs (int milliseconds) { popupHideDelayMs = milliseconds; }

    // The value popup while one is shown.
    Tooltip* getPopup() const { return popup.get(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    void hideTooltip() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    // The value the film strip shows: discrete parameters on their step.
    double shownValue() const;
    void requestPopup();
    void openPopup();
    juce::String popupText() const;
    void endDrag();

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    FilmStrip filmStrip;
    juce::RangedAudioParameter& parameter;
    const juce::NormalisableRange<double> displayRange{0.0, 1.0};
    juce::Point<int> dragStartScreenPosition;
    bool showPopupOnClick = false;
    bool showPopupOnHover = false;
    int popupHideDelayMs = 2000;
    int dragPixels = 70;
    // Written by the parameter callback on any thread.
    std::atomic<double> currentValue;
    double dragValue = 0.0;
    juce::Point<float> lastMousePosition;
    std::vector<double> detents;
    // The current press wrote the default and ignores the drag.
    bool resetGesture = false;
    // A change gesture is open on the parameter (from press to release).
    bool gestureOpen = false;
    // The mouse source moving the knob without bounds, while a drag is live.
    std::optional<juce::MouseInputSource> dragSource;
    std::atomic<bool> repaintPending{false};
    std::unique_ptr<Tooltip> popup;
    // Where the last mouse move over the control happened.
    std::optional<juce::Point<int>> lastHoverPosition;
    int popupPlacement = Tooltip::left | Tooltip::right;
};
