/*
 * Turns presses into a flipped latch or a parameter toggle, tells listeners, and repaints from the
 * refresh clock. The mouse handlers only change state and request a repaint. Each clock tick picks
 * the frame from the pressed state, the parameter or the latch. It repaints when asked, or when
 * that frame differs from the last one painted, so host changes to the parameter show without a
 * press.
 */
#include "editor/FilmStripButton.h"

#include <algorithm>
#include <vector>

FilmStripButton::FilmStripButton (juce::Image image, int frameCount, juce::RangedAudioParameter* boundParameter)
    : PopupControl ({Tooltip::below, /* hoverNeedsEnabled */ true, /* opensOnlyUnderPointer */ true})
    , filmStrip (std::move (image), frameCount)
    , parameter (boundParameter)
    , gesture (boundParameter)
{
    if (filmStrip.isValid())
        setSize (filmStrip.getShownWidth(), filmStrip.getShownHeight());
    // Seeded with the current frame, so the first tick does not repaint when nothing has changed.
    paintedFrame = frameToShow();
    startRefreshing();
}

FilmStripButton::~FilmStripButton() = default;

void FilmStripButton::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.insert (listener);
}

void FilmStripButton::removeListener (Listener* listener) { listeners.erase (listener); }

template <typename Call>
void FilmStripButton::tellListeners (Call call)
{
    // A listener may remove listeners while it is told: walk a copy and skip
    // any that left meanwhile.
    const std::vector<Listener*> toTell (listeners.begin(), listeners.end());
    for (auto* listener : toTell)
        if (listeners.contains (listener))
            call (*listener);
}

void FilmStripButton::setLatched (bool on)
{
    latched = on;
    requestRepaint();
}

int FilmStripButton::frameToShow() const
{
    if (pressed)
        return 1;
    const bool on = parameter != nullptr ? parameter->getValue() > 0.5f : latched;
    // With a two-frame strip min(1, 2) gives frame 1, so on looks like pressed; a one-frame strip
    // always shows frame 0.
    return on ? std::min (filmStrip.getFrameCount() - 1, 2) : 0;
}

void FilmStripButton::paint (juce::Graphics& g)
{
    if (!filmStrip.isValid())
        return;
    // A disabled button is drawn at half opacity, except while it is held down, so the pressed
    // frame stays solid.
    g.setOpacity (!isEnabled() && !pressed ? 0.5f : 1.0f);
    filmStrip.drawFrame (g, frameToShow(), getLocalBounds());
}

void FilmStripButton::mouseDown (const juce::MouseEvent&)
{
    // A second press before the release is ignored, so it cannot begin another gesture or flip the
    // latch again.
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
        // Control writes the default; otherwise the value flips across 0.5, so 0.7 becomes 0 and
        // 0.3 becomes 1.
        const float value = juce::ModifierKeys::currentModifiers.isCommandDown() ? parameter->getDefaultValue()
                            : parameter->getValue() > 0.5f                       ? 0.0f
                                                                                 : 1.0f;
        parameter->setValueNotifyingHost (value);
    }

    requestPopupForPress();
    tellListeners ([this] (Listener& l) { l.buttonPressed (*this); });
    requestRepaint();
}

void FilmStripButton::mouseUp (const juce::MouseEvent&)
{
    // Only a press this button accepted has a release.
    if (!pressed)
        return;

    pressed = false;
    gesture.end();
    tellListeners ([this] (Listener& l) { l.buttonReleased (*this); });
    requestRepaint();
}

juce::String FilmStripButton::popupText() const
{
    return tooltipText.isNotEmpty() ? tooltipText : parameter != nullptr ? parameter->getName (1024) : juce::String();
}

void FilmStripButton::timerCallback()
{
    const bool asked = takeRepaintRequest();
    if (const int frame = frameToShow(); asked || frame != paintedFrame)
    {
        paintedFrame = frame;
        repaint();
    }
}
