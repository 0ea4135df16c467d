/*
 * Keeps the display pages in a map keyed by mode. Each refresh tick polls the engine's mode, and a
 * change cross-fades from the page shown to the new one. showMode hides the old page at once,
 * fading it where it is on screen. The new page fades in only after fadeMs, through a delayed
 * callback that checks the panel still exists and the mode is still current. In the Standalone, a
 * stopped audio device forces mode 0 and a notice on the loading page.
 */
#include "editor/DisplayPanel.h"

#include "editor/ClapperVisualization.h"
#include "editor/LoadingProgress.h"
#include "plugin/OstinelProcessor.h"

DisplayPanel::DisplayPanel (OstinelProcessor& processorIn, juce::AudioProcessorValueTreeState& parameters)
    : processor (processorIn)
    , settings (processorIn.getSettings())
    , standalone (processorIn.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    , currentMode (settings.getDisplayMode())
{
    // Plain pointers to both pages are kept before ownership moves into the map, so clapperClapped
    // and timerCallback reach them directly.
    auto loading = std::make_unique<LoadingProgress> (processor.getSampleManager());
    loadingPage = loading.get();
    screens[0] = std::move (loading);
    auto crowd = std::make_unique<ClapperVisualization> (processor, parameters);
    crowdPage = crowd.get();
    screens[1] = std::move (crowd);
    // Every page starts hidden, and only the current mode's page is shown, without a fade.
    for (auto& [mode, screen] : screens)
        addChildComponent (*screen);
    if (auto* screen = getScreen (currentMode))
        screen->setVisible (true);

    startRefreshing();
}

DisplayPanel::~DisplayPanel()
{
    stopRefreshing();
    // Stops pending fades of the pages, so the animator keeps no component of a panel being
    // destroyed.
    for (auto& [mode, screen] : screens)
        juce::Desktop::getInstance().getAnimator().cancelAnimation (screen.get(), false);
}

DisplayScreen* DisplayPanel::getScreen (int mode) const
{
    const auto found = screens.find (mode);
    return found != screens.end() ? found->second.get() : nullptr;
}

void DisplayPanel::resized()
{
    for (auto& [mode, screen] : screens)
        screen->setBounds (getLocalBounds());
}

void DisplayPanel::clapperClapped (int slot, int velocity) { crowdPage->clapperClapped (slot, velocity); }

void DisplayPanel::timerCallback()
{
    // Only the Standalone checks the device, and the loading page is told only when that state
    // changes.
    if (standalone)
        if (const bool none = !processor.isAudioRunning(); none != showingNoAudioDevice)
        {
            showingNoAudioDevice = none;
            loadingPage->setNoAudioDevice (none);
        }

    // Without an audio device the engine's mode is not shown.
    if (const int mode = showingNoAudioDevice ? 0 : settings.getDisplayMode(); mode != currentMode)
        showMode (mode);
}

void DisplayPanel::showMode (int mode)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (auto* old = getScreen (currentMode))
    {
        if (old->isVisible() && old->isShowing())
            animator.animateComponent (old, old->getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
        old->setVisible (false);
    }

    if (getScreen (mode) != nullptr)
    {
        // The SafePointer becomes null if the panel is deleted within fadeMs. The mode check drops
        // the fade-in if another mode arrived meanwhile.
        juce::Component::SafePointer<DisplayPanel> self (this);
        juce::Timer::callAfterDelay (fadeMs,
                                     [self, mode]
                                     {
                                         if (self == nullptr || self->currentMode != mode)
                                             return;
                                         auto* next = self->getScreen (mode);
                                         // A page that is already fully visible is left as it is.
                                         if (next == nullptr || (next->isVisible() && next->getAlpha() >= 1.0f))
                                             return;
                                         next->setAlpha (0.0f);
                                         next->setVisible (true);
                                         juce::Desktop::getInstance().getAnimator().animateComponent (
                                             next, next->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
                                     });
    }

    // The mode is updated now, not when the fade ends, so later ticks compare against the target
    // page.
    currentMode = mode;
}
