/*
 * Maps vertical drags, wheel turns and resets onto one parameter, each inside a change gesture. A
 * press converts the value into detent drag space, and drags move that position and convert it
 * back, so the value pauses inside each detent's zone. A reset marks the press, so its later drag
 * and double-click do nothing. The clock tick closes a wheel gesture after a pause, and it
 * repaints whenever the parameter differs from the value painted last.
 */
#include "editor/FilmStripKnob.h"

#include "editor/DetentDragSpace.h"

#include <algorithm>
#include <cmath>

FilmStripKnob::FilmStripKnob (juce::Image image, int frameCount, juce::RangedAudioParameter& boundParameter)
    : PopupControl ({.placements = Tooltip::left | Tooltip::right, .showsValue = true})
    , filmStrip (std::move (image), frameCount)
    , parameter (boundParameter)
    , paintedValue (boundParameter.getValue())
    , gesture (&boundParameter)
{
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    startRefreshing();
}

// Gives the mouse source back its bounded movement if the knob is destroyed in the middle of a
// drag.
FilmStripKnob::~FilmStripKnob() { endDrag(); }

void FilmStripKnob::addDetent (double value)
{
    detents.push_back (value);
    // Kept sorted, because the drag-space conversions are given the detents in ascending order;
    // duplicates stay in the list.
    std::sort (detents.begin(), detents.end());
}

void FilmStripKnob::setDragPixels (int pixels) { dragPixels = std::max (1, pixels); }

double FilmStripKnob::shownValue() const
{
    const double value = std::clamp (static_cast<double> (parameter.getValue()), 0.0, 1.0);
    if (!parameter.isDiscrete())
        return value;

    // The frame of the whole step at or below the value.
    const auto& range = parameter.getNormalisableRange();
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> (value)));
    // Floors the snapped plain value to a whole number and snaps again, so the frame shown is a
    // legal step at or below the value.
    return range.convertTo0to1 (range.snapToLegalValue (std::floor (plain)));
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    const double proportion = (shownValue() - displayRange.start) / (displayRange.end - displayRange.start);
    // A shown value of 0.5 on a 61-frame strip gives 0.5 × 60 = 30, the middle frame; drawFrame
    // clamps any result outside the strip.
    const auto frame = static_cast<int> (std::round (proportion * (filmStrip.getFrameCount() - 1)));
    filmStrip.drawFrame (g, frame, getLocalBounds());
}

void FilmStripKnob::mouseDown (const juce::MouseEvent& e)
{
    hideTooltip();
    // A second press without a release (another touch), or a press during a
    // wheel burst, first closes the gesture that is open.
    endDrag();
    gesture.end();
    wheelBurst = false;

    resetGesture = false;
    if (!isEnabled())
        return;

    requestPopupForPress();
    if (juce::ModifierKeys::currentModifiers.isCommandDown())
    {
        resetToDefault();
        return;
    }

    lastMousePosition = e.position;
    // The drag works in detent drag space, not in value space, so each detent zone takes up extra
    // travel.
    dragValue = DetentDragSpace::fromValue (static_cast<double> (parameter.getValue()), detents, detentWidth);

    dragSource = e.source;
    // Unbounded movement hides the pointer and lets it pass the screen edges; the start position
    // is saved to put it back on release.
    e.source.enableUnboundedMouseMovement (true);
    dragStartScreenPosition = juce::Desktop::getMousePosition();
}

void FilmStripKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragSource.has_value() || resetGesture)
        return;

    // Moving up raises the value: with 150 drag pixels, 30 pixels up adds 0.2 of drag space, or
    // 0.025 with shift.
    double delta = (lastMousePosition.y - e.position.y) / static_cast<double> (dragPixels);
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        delta *= fineFactor;

    dragValue = std::clamp (dragValue + delta, 0.0, DetentDragSpace::length (detents, detentWidth));
    const double value = std::clamp (DetentDragSpace::toValue (dragValue, detents, detentWidth), 0.0, 1.0);
    // The gesture opens on the first movement, so a click without a drag opens none.
    if (!gesture.isOpen())
        gesture.begin();
    parameter.setValueNotifyingHost (static_cast<float> (value));
    lastMousePosition = e.position;
}

void FilmStripKnob::mouseUp (const juce::MouseEvent&)
{
    gesture.end();
    wheelBurst = false;

    // The framework brings the pointer back inside the knob and shows it;
    // then it goes back where the drag began.
    if (dragSource.has_value())
    {
        endDrag();
        juce::Desktop::setMousePosition (dragStartScreenPosition);
    }
}

// The framework delivers a double-click after the second press.
void FilmStripKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled() && !resetGesture)
        resetToDefault();
}

void FilmStripKnob::resetToDefault()
{
    resetGesture = true;
    // The pointer shows again where it is, which is where the press began.
    endDrag();
    if (!gesture.isOpen())
        gesture.begin();
    parameter.setValueNotifyingHost (parameter.getDefaultValue());
}

void FilmStripKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Some systems turn a wheel with shift held into a sideways one.
    double delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (!isEnabled() || delta == 0.0)
        return;

    // A wheel gesture opened here stays open across events until a tick sees a pause. If a drag
    // already holds the gesture, this event joins it without marking a burst, and the release
    // closes it.
    if (!gesture.isOpen())
    {
        gesture.begin();
        wheelBurst = true;
    }
    lastWheelMs = juce::Time::getMillisecondCounter();
    const bool fine = juce::ModifierKeys::currentModifiers.isShiftDown();
    parameter.setValueNotifyingHost (static_cast<float> (valueAfterWheel (delta, fine)));
    // The panel has no other number display: the bubble shows the new value.
    valueChangedByUser();
}

double FilmStripKnob::valueAfterWheel (double delta, bool fine) const
{
    const double current = std::clamp (static_cast<double> (parameter.getValue()), 0.0, 1.0);
    if (!parameter.isDiscrete())
        return std::clamp (current + delta * wheelRangePerUnit * (fine ? fineFactor : 1.0), 0.0, 1.0);

    // A discrete parameter moves one whole step per event.
    const auto& range = parameter.getNormalisableRange();
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> (current)));
    // Moves exactly one interval per event, whatever the wheel delta's size; a range without an
    // interval steps by one plain unit.
    const float step = range.interval > 0.0f ? range.interval : 1.0f;
    return range.convertTo0to1 (range.snapToLegalValue (delta > 0.0 ? plain + step : plain - step));
}

void FilmStripKnob::endDrag()
{
    if (dragSource.has_value())
        dragSource->enableUnboundedMouseMovement (false);
    dragSource.reset();
}

juce::String FilmStripKnob::popupText() const
{
    return parameter.getName (1024) + ": " + parameter.getCurrentValueAsText();
}

void FilmStripKnob::timerCallback()
{
    // Hides a popup that is still open after the pointer has left and no drag holds it.
    if (getPopup() != nullptr && !isMouseOverOrDragging())
        hideTooltip();

    // Unsigned subtraction keeps the pause correct when the millisecond counter wraps around.
    if (wheelBurst && juce::Time::getMillisecondCounter() - lastWheelMs >= wheelPauseMs)
    {
        gesture.end();
        wheelBurst = false;
    }

    const bool asked = takeRepaintRequest();
    const float value = parameter.getValue();
    if (!asked && value == paintedValue)
        return;
    paintedValue = value;
    updatePopupText();
    repaint();
}
