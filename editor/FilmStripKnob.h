#pragma once

#include "editor/ChangeGesture.h"
#include "editor/FilmStrip.h"
#include "editor/PanelLayout.h"
#include "editor/PopupControl.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// A rotary knob drawn from a film strip and bound to one parameter. Dragged
// vertically (up raises) with the pointer hidden and free to pass the screen
// edges; it reappears where the press began. Shift makes the drag eight times
// finer, control (command) resets to the default. Optional sticky detents
// hold the value while the drag crosses them, and a value popup shows the
// parameter's name and value beside the knob.
//
// The knob reads its parameter; each tick of the editor's refresh clock that
// finds the value changed (automation, the host, a preset) repaints it.
class FilmStripKnob : public PopupControl, private RefreshClock::Client
{
public:
    // Drag space taken by each detent's sticky zone (15 px of the panel's 150 px per range).
    static constexpr double detentWidth = 0.1;
    // The drag becomes this much finer with the shift key.
    static constexpr double fineFactor = 0.125;
    // Normalised change per unit of wheel delta (a notch is about 0.2 units).
    static constexpr double wheelRangePerUnit = 0.25;
    // A wheel burst's gesture closes after this long without a wheel event.
    static constexpr juce::uint32 wheelPauseMs = 300;

    FilmStripKnob (juce::Image filmStrip, int frameCount, juce::RangedAudioParameter& parameter);
    ~FilmStripKnob() override;

    // Adds a sticky value (normalised, 0…1).
    void addDetent (double value);

    // Vertical mouse travel for the whole range (at least 1 pixel; the
    // panel's knob travel unless set).
    void setDragPixels (int pixels);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void timerCallback() override;

    // The value the film strip shows: discrete parameters on their step.
    double shownValue() const;
    juce::String popupText() const override;
    void endDrag();
    // The press's reset: the default inside the press's gesture, and the
    // rest of the press ignored.
    void resetToDefault();
    // The normalised value after a wheel event of the given delta.
    double valueAfterWheel (double delta, bool fine) const;

    FilmStrip filmStrip;
    juce::RangedAudioParameter& parameter;
    const juce::NormalisableRange<double> displayRange{0.0, 1.0};
    juce::Point<int> dragStartScreenPosition;
    int dragPixels = ostinel::layout::knobDragPixels;
    // The value the last repaint showed; a tick that finds another repaints.
    float paintedValue;
    double dragValue = 0.0;
    juce::Point<float> lastMousePosition;
    std::vector<double> detents;
    // The current press wrote the default and ignores the drag.
    bool resetGesture = false;
    // Open on the parameter from a press's first change to its release, or
    // through a wheel burst.
    ChangeGesture gesture;
    // The open gesture belongs to a wheel burst; when its last event came.
    bool wheelBurst = false;
    juce::uint32 lastWheelMs = 0;
    // The mouse source moving the knob without bounds, while a drag is live.
    std::optional<juce::MouseInputSource> dragSource;
};
