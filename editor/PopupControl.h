#pragma once

#include "editor/Tooltip.h"
#include "editor/TooltipOwner.h"

#include <memory>
#include <optional>

// What the editor's controls share about their speech bubble: the bubble
// opens on hover (and on a press, where the control asks for it), a later
// mouse move restarts its hide timer, and it closes when the pointer leaves.
// The tooltips preference governs only what hovering shows: a bubble that
// shows the control's value still opens while the musician changes it, since
// the panel has no other number display. A control derives
// from this, says how its bubble behaves and what it reads, and keeps only
// what makes it different.
class PopupControl : public TooltipOwner
{
public:
    // How long a bubble stays after the last mouse move, by default.
    static constexpr int defaultHideDelayMs = 2000;
    // How long a value bubble stays after a change made without a held
    // button (a mouse-wheel turn).
    static constexpr int valueChangeHideDelayMs = 1200;

    // The ways the controls' bubbles differ.
    struct Behaviour
    {
        // The sides the bubble may open on (Tooltip::Placement bits).
        int placements = Tooltip::below;
        // Hovering a disabled control shows nothing.
        bool hoverNeedsEnabled = false;
        // A bubble asked for opens only if the pointer is still over the control.
        bool opensOnlyUnderPointer = false;
        // The hide timer starts as the bubble opens, not only on the next move.
        bool hideTimerFromOpening = false;
        // The bubble shows the control's value: it opens on a press and on
        // valueChangedByUser() even with tooltips turned off.
        bool showsValue = false;
    };

    void setShowPopupOnClick (bool show) { showPopupOnClick = show; }
    void setShowPopupOnHover (bool show) { showPopupOnHover = show; }
    // How long a hover bubble stays after the last mouse move; -1 keeps it.
    void setPopupHideDelayMs (int milliseconds) { popupHideDelayMs = milliseconds; }

    // The bubble while one is shown.
    Tooltip* getPopup() const { return popup.get(); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    void hideTooltip() override;

protected:
    explicit PopupControl (Behaviour behaviour);

    // The text the bubble shows, read as it opens.
    virtual juce::String popupText() const = 0;

    // A press: asks for the bubble when the control shows one on click or
    // hover. Unless the behaviour says otherwise, its hide timer starts only
    // on a later mouse move, so the bubble stays while the control is held.
    void requestPopupForPress();
    // Gives an open bubble the current text.
    void updatePopupText();
    // The musician changed the value some other way than by holding the
    // mouse button on the control (a mouse-wheel turn, say): a value bubble
    // shows the new value and closes valueChangeHideDelayMs later. While a
    // button is held, it only takes the new text.
    void valueChangedByUser();

private:
    enum class Reason
    {
        hover,
        press,
        change
    };

    void requestPopup (Reason reason);
    void openPopup();

    const Behaviour behaviour;
    bool showPopupOnClick = false;
    bool showPopupOnHover = false;
    int popupHideDelayMs = defaultHideDelayMs;
    std::unique_ptr<Tooltip> popup;
    // Where the last mouse move over the control happened.
    std::optional<juce::Point<int>> lastHoverPosition;
    // The bubble being opened closes after a value change's delay.
    bool hideAfterChange = false;
};
