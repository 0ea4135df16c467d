#include "editor/PopupControl.h"

#include "prefs/Preferences.h"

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
        requestPopup();
    else if (popupHideDelayMs != -1)
        popup->startTimer (popupHideDelayMs);
}

void PopupControl::mouseExit (const juce::MouseEvent&) { hideTooltip(); }

void PopupControl::hideTooltip() { popup.reset(); }

void PopupControl::requestPopupForPress()
{
    if (showPopupOnClick || showPopupOnHover)
        requestPopup();
}

void PopupControl::updatePopupText()
{
    if (popup != nullptr)
        popup->setText (popupText());
}

void PopupControl::requestPopup()
{
    if (popup != nullptr || !juce::SharedResourcePointer<Preferences>()->getTooltips())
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
    if (popup != nullptr || (behaviour.opensOnlyUnderPointer && !isMouseOver()))
        return;
    popup = Tooltip::open (*this, behaviour.placements, popupText());
    if (behaviour.hideTimerFromOpening && popupHideDelayMs != -1)
        popup->startTimer (popupHideDelayMs);
}
