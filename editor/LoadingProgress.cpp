#include "editor/LoadingProgress.h"

#include <cmath>

LoadingProgress::LoadingProgress (SampleManager& manager)
    : sampleManager (manager)
{
    sampleManager.addListener (this);
    // Read after registering, so an end of loading in between is not missed.
    const auto state = sampleManager.getState();
    finished = state == SampleManager::loaded || state == SampleManager::failed;
    startTimer (timerIntervalMs);
}

LoadingProgress::~LoadingProgress() { sampleManager.removeListener (this); }

void LoadingProgress::loadStateChanged (int newState)
{
    if (newState == SampleManager::loaded || newState == SampleManager::failed)
        finished.store (true, std::memory_order_relaxed);
    repaintPending.store (true, std::memory_order_release);
}

int LoadingProgress::fillWidth (float progress, int pageWidth)
{
    return static_cast<int> (std::trunc (progress * static_cast<float> (pageWidth - 40)));
}

void LoadingProgress::timerCallback()
{
    if (!repaintPending.load (std::memory_order_acquire))
        return;

    repaint();
    if (finished.load (std::memory_order_relaxed))
        stopTimer();
    repaintPending.store (false, std::memory_order_release);
}

void LoadingProgress::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto text = sampleManager.getState() == SampleManager::failed ? sampleManager.getErrorMessage()
                                                                        : juce::String ("LOADING...");
    g.setColour (colour());
    g.drawFittedText (text, juce::Rectangle<int> (0, 20, w, h - 10), juce::Justification::centred, 4);

    g.drawRect (20, 40, w - 40, 10, 1);
    g.setOpacity (0.5f);
    g.fillRect (20, 40, fillWidth(), 10);
}
