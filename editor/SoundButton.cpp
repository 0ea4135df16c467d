#include "editor/SoundButton.h"

#include <algorithm>

SoundButton::SoundButton (FilmStrip label, juce::Image unlit, juce::Image lit)
    : labelStrip (std::move (label))
    , unlitImage (std::move (unlit))
    , litImage (std::move (lit))
{
    setSize (unlitImage.getWidth() / 2, unlitImage.getHeight() / 2);
    requestRepaint();
    // The clock keeps ticking while idle (one flag test per tick): a selection
    // changed by automation on another thread must still be painted.
    startRefreshing();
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

void SoundButton::paint (juce::Graphics& g)
{
    // Every image is drawn at half size over the whole button.
    const auto drawWhole = [&g, this] (const juce::Image& image)
    { g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight()); };

    g.setOpacity (1.0f);
    drawWhole (unlitImage);

    if (const auto level = litLevel(); level > 0.0f)
    {
        g.setOpacity (level);
        drawWhole (litImage);
        g.setOpacity (1.0f);
    }

    labelStrip.drawFrame (g, isSelected() ? 1 : 0, getLocalBounds());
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
        requestRepaint();
    }

    if (takeRepaintRequest())
        repaint();
}
