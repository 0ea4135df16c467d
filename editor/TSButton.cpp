/*
 * A push button drawn from a film strip that either flips its own latch on each press or, when
 * bound to a parameter, toggles that parameter (command restores its default) inside a change
 * gesture that the release closes. Listeners hear of each accepted press and release. Parameter
 * changes, which may come from any thread, only request a repaint, and the refresh timer repaints
 * on the message thread when it finds a request.
 */
#include "editor/TSButton.h"

#include <algorithm>
#include <vector>

TSButton::TSButton (juce::Image image, int frameCount, juce::RangedAudioParameter* boundParameter)
    : PopupControl ({Tooltip::below, /* hoverNeedsEnabled */ true, /* opensOnlyUnderPointer */ true})
    , filmStrip (std::move (image), frameCount)
    , parameter (boundParameter)
    , gesture (boundParameter)
{
    // With an invalid strip the size is left as it is, and paint draws nothing.
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    if (parameter != nullptr)
        parameter->addListener (this);
    startRefreshing();
}

TSButton::~TSButton()
{
    if (parameter != nullptr)
        parameter->removeListener (this);
}

void TSButton::addListener (Listener* listener)
{
    // A null listener is ignored, and the set keeps a repeated add once, so each listener is told
    // once per event.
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
    requestRepaint();
}

int TSButton::frameToShow() const
{
    // The pressed frame wins over the on state.
    if (pressed)
        return 1;
    const bool on = parameter != nullptr ? parameter->getValue() > 0.5f : latched;
    // The clamp lets a two-frame strip show frame 1 for on (min(1, 2) = 1), while a three-frame
    // strip shows frame 2.
    return on ? std::min (filmStrip.getFrameCount() - 1, 2) : 0;
}

void TSButton::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    // A disabled button draws at half opacity, except while a press is still held.
    g.setOpacity (!isEnabled() && !pressed ? 0.5f : 1.0f);
    filmStrip.drawFrame (g, frameToShow(), getLocalBounds());
}

void TSButton::mouseDown (const juce::MouseEvent&)
{
    // A second press before the release is ignored, so each begin is matched by one end in
    // mouseUp.
    if (!isEnabled() || pressed)
        return;

    hideTooltip();
    pressed = true;
    if (parameter == nullptr)
    {
        latched = !latched;
    }
    else
    {
        gesture.begin();
        // Without command, a value of 0.7 becomes 0.0 and a value of 0.3 becomes 1.0.
        const float value = juce::ModifierKeys::currentModifiers.isCommandDown() ? parameter->getDefaultValue()
                            : parameter->getValue() > 0.5f                       ? 0.0f
                                                                                 : 1.0f;
        parameter->setValueNotifyingHost (value);
    }

    requestPopupForPress();
    tellListeners ([this] (Listener& l) { l.buttonPressed (*this); });
    requestRepaint();
}

void TSButton::mouseUp (const juce::MouseEvent&)
{
    // Only a press this button accepted has a release.
    if (!pressed)
        return;

    pressed = false;
    gesture.end();
    tellListeners ([this] (Listener& l) { l.buttonReleased (*this); });
    requestRepaint();
}

juce::String TSButton::popupText() const
{
    // Own text first, then the parameter's name cut to 1024 characters, else an empty string.
    return tooltipText.isNotEmpty() ? tooltipText : parameter != nullptr ? parameter->getName (1024) : juce::String();
}

void TSButton::parameterValueChanged (int, float)
{
    // Any thread: no component is touched here.
    requestRepaint();
}

void TSButton::timerCallback()
{
    // Several changes between two ticks end in a single repaint.
    if (takeRepaintRequest())
        repaint();
}
