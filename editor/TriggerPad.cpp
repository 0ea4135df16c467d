/*
 * A pad that asks the processor for a preview note when pressed. The velocity and the strength of
 * a lit flash both grow toward the centre of the hit area. On the refresh timer the flash holds
 * briefly, then fades, and the overlay frame shows whether the pad is held.
 */
#include "editor/TriggerPad.h"

#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"
#include "plugin/OstinelProcessor.h"

#include <algorithm>
#include <cmath>

namespace pad = ostinel::layout::pad;

namespace
{
const juce::Point<int> centre{pad::hitArea.x + pad::hitArea.width / 2, pad::hitArea.y + pad::hitArea.height / 2};
} // namespace

TriggerPad::TriggerPad (OstinelProcessor& p)
    : processor (p)
    , unlitImage (EditorImages::get (pad::unlitImage))
    , litImage (EditorImages::get (pad::litImage))
    , overlay (EditorImages::filmStrip (pad::overlayImage))
{
    setSize (overlay.getShownWidth(), overlay.getShownHeight());
    startRefreshing();
}

float TriggerPad::closeness (juce::Point<int> position)
{
    // The distance is cut to whole pixels and falls off linearly: with a radius of 50, a distance
    // of 25.7 becomes 25 and gives 0.5, and anything at or beyond the radius gives 0.
    const auto distance = std::trunc (static_cast<float> (centre.getDistanceFrom (position)));
    return std::max (0.0f, 1.0f - distance / static_cast<float> (pad::radius));
}

// The cast truncates, so a closeness of 0.5 gives 63, and a press outside the radius gives 0.
int TriggerPad::velocityAt (juce::Point<int> position) { return static_cast<int> (closeness (position) * 127.0f); }

// Even a press outside the radius flashes at half strength.
float TriggerPad::flashLevelAt (juce::Point<int> position) { return 0.5f + 0.5f * closeness (position); }

void TriggerPad::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    // The processor drops the request while its last preview still sounds.
    processor.triggerPreview (static_cast<juce::uint8> (velocityAt (position)));
    pressed = true;
    // The flash holds at full level for 0.1 s before it starts to fade.
    holdTime = 0.1f;
    flashLevel = flashLevelAt (position);
    requestRepaint();
}

void TriggerPad::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    requestRepaint();
}

void TriggerPad::timerCallback()
{
    // The hold counts down by 1/30 on each tick, which takes about three ticks, and then the flash
    // drops by 1/6 per tick, so a full flash fades in six ticks.
    if (holdTime > 0.0f)
        holdTime -= 1.0f / 30.0f;
    else if (flashLevel > 0.0f)
    {
        flashLevel = std::max (0.0f, flashLevel - 1.0f / 6.0f);
        requestRepaint();
    }

    if (takeRepaintRequest())
        repaint();
}

void TriggerPad::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setOpacity (1.0f);
    g.drawImage (unlitImage, area);

    if (flashLevel > 0.0f)
    {
        g.setOpacity (flashLevel);
        g.drawImage (litImage, area);
        g.setOpacity (1.0f);
    }

    // Overlay frame 1 is drawn while the pad is held, frame 0 otherwise.
    overlay.drawFrame (g, pressed ? 1 : 0, getLocalBounds());
}
