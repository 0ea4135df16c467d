#include "editor/TSButton.h"

#include "prefs/Preferences.h"

#include <algorithm>
#include <vector>

TSButton::TSButton (juce::Image image, int frameCount, juce::RangedAudioParameter* boundParameter)
    : filmStrip (std::move (image), frameCount)
    , parameter (boundParameter)
{
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    if (parameter != nullptr)
        parameter->addListener (this);
    startTimer (timerIntervalMs);
}

TSButton::~TSButton()
{
    stopTimer();
    if (parameter != nullptr)
    {
        parameter->removeListener (this);
        if (gestureOpen)
            parameter->endChangeGesture();
    }
    popup.reset();
}

void TSButton::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.insert (listener);
}

void TSButton::removeListener (Listener* listener) { listeners.erase (listener); }

template <typename Call>
void TSButton::tellListeners (Call call)
{
    // A listener may remove listeners while it is told: walk a copy and skip
    // any that left meanwhile.
    const std::vector<Listener*> toTell (listeners.begin(), listeners.end());
    for (auto* listener : toTell)
        if (listeners.contains (listener))
            call (*listener);
}

void TSButton::setLatched (bool on)
{
    latched = on;
    repaintPending.store (true);
}

int TSButton::frameToShow() const
{
    if (pressed)
        return 1;
    const bool on = parameter != nullptr ? parameter->getValue() > 0.5f : latched;
    return on ? std::min (filmStrip.getFrameCount() - 1, 2) : 0;
}

void TSButton::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    g.setOpacity (!isEnabled() && !pressed ? 0.5f : 1.0f);
    filmStrip.drawFrame (g, frameToShow(), getLocalBounds());
}

void TSButton::mouseDown (const juce::MouseEvent&)
{
    if (!isEnabled() || pressed)
        return;

    popup.reset();
    pressed = true;
    if (parameter == nullptr)
    {
        latched = !latched;
    }
    else
    {
        parameter->beginChangeGesture();
        gestureOpen = true;
        const float value = juce::ModifierKeys::currentModifiers.isCommandDown() ? parameter->getDefaultValue()
                            : parameter->getValue() > 0.5f                       ? 0.0f
                                                                                 : 1.0f;
        parameter->setValueNotifyingHost (value);
    }

    if (showPopupOnClick || showPopupOnHover)
        requestPopup();
    tellListeners ([this] (Listener& l) { l.buttonPressed (*this); });
    repaintPending.store (true);
}

void TSButton::mouseUp (const juce::MouseEvent&)
{
    // Only a press this button accepted has a release.
    if (!pressed)
        return;

    pressed = false;
    if (gestureOpen)
    {
        parameter->endChangeGesture();
        gestureOpen = false;
    }
    tellListeners ([this] (Listener& l) { l.buttonReleased (*this); });
    repaintPending.store (true);
}

void TSButton::mouseMove (const juce::MouseEvent& e)
{
    // Removing a bubble makes the framework send a move without movement to
    // the control under the pointer; taking it for a real one would bring the
    // bubble straight back after its hide timer.
    const auto position = e.getScreenPosition();
    if (lastHoverPosition == position)
        return;
    lastHoverPosition = position;

    if (!showPopupOnHover || !isEnabled())
        return;
    if (popup == nullptr)
        requestPopup();
    else if (popupHideDelayMs != -1)
        popup->startTimer (popupHideDelayMs);
}

void TSButton::mouseExit (const juce::MouseEvent&) { popup.reset(); }

void TSButton::hideTooltip() { popup.reset(); }

void TSButton::requestPopup()
{
    if (popup != nullptr || !juce::SharedResourcePointer<Preferences>()->getTooltips())
        return;
    juce::MessageManager::callAsync (
        [button = juce::Component::SafePointer<TSButton> (this)]
        {
            if (button != nullptr && button->isMouseOver())
                button->openPopup();
        });
}

void TSButton::openPopup()
{
    const auto text = tooltipText.isNotEmpty() ? tooltipText
                      : parameter != nullptr   ? parameter->getName (1024)
                                               : juce::String();
    popup = Tooltip::open (*this, popupPlacement, text);
}

void TSButton::parameterValueChanged (int, float)
{
    // Any thread: no component is touched here.
    repaintPending.store (true);
}

void TSButton::timerCallback()
{
    if (repaintPending.exchange (false))
        repaint();
}
