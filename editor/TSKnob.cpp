#include "editor/TSKnob.h"

#include "editor/DetentDragSpace.h"
#include "prefs/Preferences.h"

#include <algorithm>
#include <cmath>

namespace
{
bool tooltipsEnabled() { return juce::SharedResourcePointer<Preferences>()->getTooltips(); }
} // namespace

TSKnob::TSKnob (juce::Image image, int frameCount, juce::RangedAudioParameter& boundParameter)
    : filmStrip (std::move (image), frameCount)
    , parameter (boundParameter)
    , currentValue (boundParameter.getValue())
{
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    parameter.addListener (this);
    startTimer (timerIntervalMs);
}

TSKnob::~TSKnob()
{
    stopTimer();
    parameter.removeListener (this);
    endDrag();
    // A knob removed while held still closes the gesture it opened.
    if (gestureOpen)
        parameter.endChangeGesture();
    popup.reset();
}

void TSKnob::addDetent (double value)
{
    detents.push_back (value);
    std::sort (detents.begin(), detents.end());
}

void TSKnob::setDragPixels (int pixels) { dragPixels = std::max (1, pixels); }

double TSKnob::shownValue() const
{
    const double value = std::clamp (currentValue.load(), 0.0, 1.0);
    if (!parameter.isDiscrete())
        return value;

    // The frame of the whole step at or below the value.
    const auto& range = parameter.getNormalisableRange();
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> (value)));
    return range.convertTo0to1 (range.snapToLegalValue (std::floor (plain)));
}

void TSKnob::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    const double proportion = (shownValue() - displayRange.start) / (displayRange.end - displayRange.start);
    const auto frame = static_cast<int> (std::round (proportion * (filmStrip.getFrameCount() - 1)));
    filmStrip.drawFrame (g, frame, getLocalBounds());
}

void TSKnob::mouseDown (const juce::MouseEvent& e)
{
    popup.reset();
    // A second press without a release (another touch) first closes the
    // gesture of the previous one.
    if (gestureOpen)
    {
        endDrag();
        parameter.endChangeGesture();
        gestureOpen = false;
    }

    resetGesture = juce::ModifierKeys::currentModifiers.isCommandDown();
    if (!isEnabled())
        return;

    parameter.beginChangeGesture();
    gestureOpen = true;
    if (resetGesture)
        parameter.setValueNotifyingHost (parameter.getDefaultValue());

    // The hide timer starts only on a later mouse move, so the popup stays up
    // while the knob is held.
    if (showPopupOnClick || showPopupOnHover)
        requestPopup();

    if (resetGesture)
        return;

    lastMousePosition = e.position;
    dragValue = DetentDragSpace::fromValue (currentValue.load(), detents, detentWidth);

    dragSource = e.source;
    e.source.enableUnboundedMouseMovement (true);
    dragStartScreenPosition = juce::Desktop::getMousePosition();
}

void TSKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragSource.has_value())
        return;

    double delta = (lastMousePosition.y - e.position.y) / static_cast<double> (dragPixels);
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        delta *= fineFactor;

    dragValue = std::clamp (dragValue + delta, 0.0, DetentDragSpace::length (detents, detentWidth));
    const double value = std::clamp (DetentDragSpace::toValue (dragValue, detents, detentWidth), 0.0, 1.0);
    parameter.setValueNotifyingHost (static_cast<float> (value));
    lastMousePosition = e.position;
}

void TSKnob::mouseUp (const juce::MouseEvent&)
{
    if (!gestureOpen)
        return;
    parameter.endChangeGesture();
    gestureOpen = false;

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

void TSKnob::mouseMove (const juce::MouseEvent& e)
{
    // Removing a bubble makes the framework send a move without movement to
    // the control under the pointer; taking it for a real one would bring the
    // bubble straight back after its hide timer.
    const auto position = e.getScreenPosition();
    if (lastHoverPosition == position)
        return;
    lastHoverPosition = position;

    if (!showPopupOnHover)
        return;
    if (popup == nullptr)
        requestPopup();
    else if (popupHideDelayMs != -1)
        popup->startTimer (popupHideDelayMs);
}

void TSKnob::mouseExit (const juce::MouseEvent&) { popup.reset(); }

void TSKnob::hideTooltip() { popup.reset(); }

void TSKnob::requestPopup()
{
    if (popup != nullptr || !tooltipsEnabled())
        return;
    // Posted even from a mouse callback, so the bubble joins the component
    // tree outside the current event.
    juce::MessageManager::callAsync (
        [knob = juce::Component::SafePointer<TSKnob> (this)]
        {
            if (knob != nullptr)
                knob->openPopup();
        });
}

void TSKnob::openPopup() { popup = Tooltip::open (*this, popupPlacement, popupText()); }

juce::String TSKnob::popupText() const { return parameter.getName (1024) + ": " + parameter.getCurrentValueAsText(); }

void TSKnob::parameterValueChanged (int, float newValue)
{
    // Any thread: no component is touched here.
    currentValue.store (newValue);
    repaintPending.store (true);
}

void TSKnob::timerCallback()
{
    if (popup != nullptr && !isMouseOverOrDragging())
        popup.reset();

    // Clearing the flag first keeps a change that arrives meanwhile for the
    // next tick.
    if (!repaintPending.exchange (false))
        return;
    if (popup != nullptr)
        popup->setText (popupText());
    repaint();
}
