#pragma once

#include "editor/Tooltip.h"
#include "editor/TooltipOwner.h"

#include <memory>
#include <optional>

// What the editor's controls share about their speech bubble: the bubble
// opens on hover (and on a press, where the control asks for it), a later
// mouse move restarts its hide timer, it closes when the pointer leaves, and
// nothing shows while the musician has turned tooltips off. A control derives
// from this, says how its bubble behaves and what it reads, and keeps only
// what makes it different.
class PopupControl : public TooltipOwner
{
public:
    // How long a bubble stays after the last mouse move, by default.
    static constexpr int defaultHideDelayMs = 2000;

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

private:
    void requestPopup();
    void openPopup();

    const Behaviour behaviour;
    bool showPopupOnClick = false;
    bool showPopupOnHover = false;
    int popupHideDelayMs = defaultHideDelayMs;
    std::unique_ptr<Tooltip> popup;
    // Where the last mouse move over the control happened.
    std::optional<juce::Point<int>> lastHoverPosition;
};
