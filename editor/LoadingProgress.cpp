/*
 * Shows the loading message and a progress bar, driven by the sample manager's notifications.
 * Notifications only set flags and request a repaint. The refresh clock repaints when asked and
 * stops once loading has ended.
 */
#include "editor/LoadingProgress.h"

#include "editor/PanelLayout.h"

#include <cmath>

namespace page = ostinel::layout::loading;

LoadingProgress::LoadingProgress (SampleManager& manager)
    : sampleManager (manager)
{
    sampleManager.addListener (this);
    // Read after registering, so an end of loading in between is not missed.
    const auto state = sampleManager.getState();
    // Both loaded and failed count as the end of loading; any other state keeps the clock running.
    finished = state == SampleManager::loaded || state == SampleManager::failed;
    requestRepaint();
    startRefreshing();
}

LoadingProgress::~LoadingProgress() { sampleManager.removeListener (this); }

void LoadingProgress::loadStateChanged (int newState)
{
    if (newState == SampleManager::loaded || newState == SampleManager::failed)
        finished.store (true, std::memory_order_relaxed);
    requestRepaint();
}

void LoadingProgress::setNoAudioDevice (bool none)
{
    if (none == noAudioDevice)
        return;
    noAudioDevice = none;
    repaint();
}

int LoadingProgress::fillWidth (float progress, int pageWidth)
{
    // The bar's inner width times progress, truncated: progress 0.5 on a page 200 wide with an
    // inset of 10 fills 90 pixels.
    return static_cast<int> (std::trunc (progress * static_cast<float> (pageWidth - 2 * page::barInset)));
}

void LoadingProgress::timerCallback()
{
    if (!takeRepaintRequest())
        return;

    repaint();
    // Stops only after the repaint that shows the end, so the final state is drawn.
    if (finished.load (std::memory_order_relaxed))
        stopRefreshing();
}

void LoadingProgress::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // A failure's message takes priority over the missing-device text, which takes priority over
    // the loading text.
    const auto text = sampleManager.getState() == SampleManager::failed ? sampleManager.getErrorMessage()
                      : noAudioDevice                                   ? juce::String (noAudioDeviceText)
                                                                        : juce::String ("LOADING...");
    g.setColour (colour());
    g.drawFittedText (text, juce::Rectangle<int> (0, page::textTop, w, h - page::textShortening),
                      juce::Justification::centred, 4);

    g.drawRect (page::barInset, page::barY, w - 2 * page::barInset, page::barHeight, 1);
    g.setOpacity (0.5f);
    g.fillRect (page::barInset, page::barY, fillWidth(), page::barHeight);
}
