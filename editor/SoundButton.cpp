#include "editor/SoundButton.h"

#include <algorithm>

SoundButton::SoundButton (juce::Image label, juce::Image unlit, juce::Image lit)
    : labelStrip (std::move (label))
    , unlitImage (std::move (unlit))
    , litImage (std::move (lit))
{
    setSize (unlitImage.getWidth() / 2, unlitImage.getHeight() / 2);
    startTimer (timerIntervalMs);
}

void SoundButton::setSelected (bool shouldBeSelected)
{
    if (selected.exchange (shouldBeSelected, std::memory_order_relaxed) != shouldBeSelected)
        requestRepaint();
}

void SoundButton::startFlash()
{
    flash = 1.0f;
    requestRepaint();
}

float SoundButton::litLevel() const { return std::min (1.0f, flash * 0.4f + (isSelected() ? 0.8f : 0.0f)); }

void SoundButton::requestRepaint()
{
    // The timer keeps running while idle (one flag test per tick): a selection
    // changed by automation on another thread must still be painted.
    repaintPending.store (true, std::memory_order_release);
}

void SoundButton::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setOpacity (1.0f);
    g.drawImage (unlitImage, 0, 0, w, h, 0, 0, 2 * w, 2 * h);

    if (const auto level = litLevel(); level > 0.0f)
    {
        g.setOpacity (level);
        g.drawImage (litImage, 0, 0, w, h, 0, 0, 2 * w, 2 * h);
        g.setOpacity (1.0f);
    }

    g.drawImage (labelStrip, 0, 0, w, h, 0, isSelected() ? 2 * h : 0, 2 * w, 2 * h);
}

void SoundButton::mouseDown (const juce::MouseEvent&)
{
    for (auto* listener : listeners)
        listener->soundButtonClicked (this);
}

void SoundButton::timerCallback()
{
    if (flash > 0.0f)
    {
        flash = std::max (0.0f, flash - flashDecay);
        repaintPending.store (true, std::memory_order_release);
    }

    if (repaintPending.exchange (false, std::memory_order_acq_rel))
        repaint();
}
