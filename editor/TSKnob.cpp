/*
 * A rotary knob bound to one parameter. A press opens a change gesture; a command press writes the
 * default and skips the drag, while any other press hides and frees the pointer and starts a drag.
 * The drag adds vertical travel in a drag space with detent zones and maps the result back to a
 * normalised value. The release closes the gesture, bounds the pointer again and moves it back to
 * where the press began. Parameter callbacks store the value atomically and request a repaint,
 * which the timer performs together with popup upkeep.
 */
#include "editor/TSKnob.h"

#include "editor/DetentDragSpace.h"

#include <algorithm>
#include <cmath>

TSKnob::TSKnob (juce::Image image, int frameCount, juce::RangedAudioParameter& boundParameter)
    : PopupControl ({.placements = Tooltip::left | Tooltip::right, .showsValue = true})
    , filmStrip (std::move (image), frameCount)
    , parameter (boundParameter)
    , currentValue (boundParameter.getValue())
    , gesture (&boundParameter)
{
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    parameter.addListener (this);
    startRefreshing();
}

TSKnob::~TSKnob()
{
    parameter.removeListener (this);
    // Ending the drag here keeps a knob destroyed mid-drag from leaving its mouse source
    // unbounded.
    endDrag();
}

void TSKnob::addDetent (double value)
{
    detents.push_back (value);
    // The detents stay sorted, and repeated values are kept.
    std::sort (detents.begin(), detents.end());
}

// The floor of 1 keeps the division in mouseDrag from dividing by zero.
void TSKnob::setDragPixels (int pixels) { dragPixels = std::max (1, pixels); }

double TSKnob::shownValue() const
{
    const double value = std::clamp (currentValue.load(), 0.0, 1.0);
    if (!parameter.isDiscrete())
        return value;

    // The frame of the whole step at or below the value.
    const auto& range = parameter.getNormalisableRange();
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> (value)));
    // Flooring maps every plain value from 2 up to below 3 onto step 2, so in a 0 to 4 range the
    // knob shows 0.5 until the value reaches step 3.
    return range.convertTo0to1 (range.snapToLegalValue (std::floor (plain)));
}

void TSKnob::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    const double proportion = (shownValue() - displayRange.start) / (displayRange.end - displayRange.start);
    // For example, a proportion of 0.5 on a 61-frame strip draws frame 30.
    const auto frame = static_cast<int> (std::round (proportion * (filmStrip.getFrameCount() - 1)));
    filmStrip.drawFrame (g, frame, getLocalBounds());
}

void TSKnob::mouseDown (const juce::MouseEvent& e)
{
    hideTooltip();
    // A second press without a release (another touch) first closes the
    // gesture of the previous one.
    if (gesture.isOpen())
    {
        endDrag();
        gesture.end();
    }

    // The flag is set before the enabled check, so even a refused press clears an earlier reset.
    resetGesture = juce::ModifierKeys::currentModifiers.isCommandDown();
    if (!isEnabled())
        return;

    gesture.begin();
    if (resetGesture)
        parameter.setValueNotifyingHost (parameter.getDefaultValue());

    requestPopupForPress();

    // A reset press sets no drag source, so mouseDrag ignores it.
    if (resetGesture)
        return;

    lastMousePosition = e.position;
    // The drag continues from where the current value sits in the drag space, detent zones
    // included.
    dragValue = DetentDragSpace::fromValue (currentValue.load(), detents, detentWidth);

    dragSource = e.source;
    e.source.enableUnboundedMouseMovement (true);
    // This is the screen point that mouseUp moves the pointer back to.
    dragStartScreenPosition = juce::Desktop::getMousePosition();
}

void TSKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragSource.has_value())
        return;

    // Moving up lowers y and gives a positive delta: with 70 drag pixels, 35 px up adds 0.5, or
    // 0.0625 with shift held.
    double delta = (lastMousePosition.y - e.position.y) / static_cast<double> (dragPixels);
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        delta *= fineFactor;

    // The drag space is longer than 1 by the detent zones, so the mapped value is clamped to 0…1 a
    // second time.
    dragValue = std::clamp (dragValue + delta, 0.0, DetentDragSpace::length (detents, detentWidth));
    const double value = std::clamp (DetentDragSpace::toValue (dragValue, detents, detentWidth), 0.0, 1.0);
    parameter.setValueNotifyingHost (static_cast<float> (value));
    // Only relative motion counts, because the unbounded pointer keeps moving past the screen
    // edges.
    lastMousePosition = e.position;
}

void TSKnob::mouseUp (const juce::MouseEvent&)
{
    // A release that follows a refused press has no gesture to close and does nothing.
    if (!gesture.isOpen())
        return;
    gesture.end();

    // The framework brings the pointer back inside the knob and shows it;
    // then it goes back where the drag began.
    if (dragSource.has_value())
    {
        endDrag();
        juce::Desktop::setMousePosition (dragStartScreenPosition);
    }
}

void TSKnob::endDrag()
{
    if (dragSource.has_value())
        dragSource->enableUnboundedMouseMovement (false);
    dragSource.reset();
}

juce::String TSKnob::popupText() const { return parameter.getName (1024) + ": " + parameter.getCurrentValueAsText(); }

void TSKnob::parameterValueChanged (int, float newValue)
{
    // Any thread: no component is touched here.
    currentValue.store (newValue);
    requestRepaint();
}

void TSKnob::timerCallback()
{
    // The popup is closed once the mouse is neither over the knob nor dragging it.
    if (getPopup() != nullptr && !isMouseOverOrDragging())
        hideTooltip();

    if (!takeRepaintRequest())
        return;
    // The popup text is refreshed only on ticks that repaint, that is, after a value change.
    updatePopupText();
    repaint();
}
