#include "editor/PopupControl.h"

#include "prefs/Preferences.h"

#include <utility>

PopupControl::PopupControl (Behaviour how)
    : behaviour (how)
{
}

void PopupControl::mouseMove (const juce::MouseEvent& e)
{
    // Removing a bubble makes the framework send a move without movement to
    // the control under the pointer; taking it for a real one would bring the
    // bubble straight back after its hide timer.
    const auto position = e.getScreenPosition();
    if (lastHoverPosition == position)
        return;
    lastHoverPosition = position;

    if (!showPopupOnHover || (behaviour.hoverNeedsEnabled && !isEnabled()))
        return;
    if (popup == nullptr)
        requestPopup (Reason::hover);
    else if (popupHideDelayMs != -1)
        popup->startTimer (popupHideDelayMs);
}

void PopupControl::mouseExit (const juce::MouseEvent&) { hideTooltip(); }

void PopupControl::hideTooltip() { popup.reset(); }

void PopupControl::requestPopupForPress()
{
    if (showPopupOnClick || showPopupOnHover)
        requestPopup (Reason::press);
}

void PopupControl::updatePopupText()
{
    if (popup != nullptr)
        popup->setText (popupText());
}

void PopupControl::valueChangedByUser()
{
    if (!behaviour.showsValue)
        return;
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        updatePopupText();
        return;
    }
    if (popup == nullptr)
    {
        hideAfterChange = true;
        requestPopup (Reason::change);
        return;
    }
    updatePopupText();
    popup->startTimer (valueChangeHideDelayMs);
}

void PopupControl::requestPopup (Reason reason)
{
    if (popup != nullptr)
        return;
    // Hints are tooltips; a value bubble still shows the value being changed.
    const bool showingValueChange = behaviour.showsValue && reason != Reason::hover;
    if (!showingValueChange && !juce::SharedResourcePointer<Preferences>()->getTooltips())
        return;
    // Posted even from a mouse callback, so the bubble joins the component
    // tree outside the current event.
    juce::MessageManager::callAsync (
        [control = juce::Component::SafePointer<PopupControl> (this)]
        {
            if (control != nullptr)
                control->openPopup();
        });
}

void PopupControl::openPopup()
{
    const bool afterChange = std::exchange (hideAfterChange, false);
    if (popup != nullptr || (behaviour.opensOnlyUnderPointer && !isMouseOver()))
        return;
    popup = Tooltip::open (*this, behaviour.placements, popupText());
    if (afterChange)
        popup->startTimer (valueChangeHideDelayMs);
    else if (behaviour.hideTimerFromOpening && popupHideDelayMs != -1)
        popup->startTimer (popupHideDelayMs);
}
