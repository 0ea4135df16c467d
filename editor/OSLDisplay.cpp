/*
 * Keeps one page per display mode, switches between pages with a cross-fade, and in the Standalone
 * forces the loading page while no audio device runs. The listener only stores a mode change in an
 * atomic. Each refresh tick takes the stored mode and calls showMode, which fades the old page out
 * at once and fades the new one in after fadeMs.
 */
#include "editor/OSLDisplay.h"

#include "core/KV7AudioProcessor.h"
#include "editor/ClapperVisualization.h"
#include "editor/LoadingProgress.h"

OSLDisplay::OSLDisplay (KV7AudioProcessor& processorIn, juce::AudioProcessorValueTreeState& parameters)
    : processor (processorIn)
    , settings (processorIn.getSettings())
    , standalone (processorIn.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    , currentMode (settings.getDisplayMode())
{
    // loadingPage is a plain pointer to the page that the map owns, used only to pass on the
    // no-device state.
    auto loading = std::make_unique<LoadingProgress> (processor.getSampleManager());
    loadingPage = loading.get();
    screens[0] = std::move (loading);
    screens[1] = std::make_unique<ClapperVisualization> (processor, parameters);
    // Every page starts hidden and only the current mode's page is shown; a mode with no page
    // shows nothing.
    for (auto& [mode, screen] : screens)
        addChildComponent (*screen);
    if (auto* screen = getScreen (currentMode))
        screen->setVisible (true);

    settings.addDisplayModeListener (this);
    // A change between reading the mode and registering is caught here.
    pendingMode = settings.getDisplayMode();
    startRefreshing();
}

OSLDisplay::~OSLDisplay()
{
    // Once this returns no notification is running or can arrive.
    settings.removeDisplayModeListener (this);
    stopRefreshing();
    // Pending fades refer to the pages, so they are cancelled before the map destroys the pages.
    for (auto& [mode, screen] : screens)
        juce::Desktop::getInstance().getAnimator().cancelAnimation (screen.get(), false);
}

DisplayScreen* OSLDisplay::getScreen (int mode) const
{
    const auto found = screens.find (mode);
    return found != screens.end() ? found->second.get() : nullptr;
}

void OSLDisplay::resized()
{
    for (auto& [mode, screen] : screens)
        screen->setBounds (getLocalBounds());
}

void OSLDisplay::displayModeChanged (int mode) { pendingMode.store (mode, std::memory_order_release); }

void OSLDisplay::timerCallback()
{
    // The state is polled on every tick but acted on only when it flips. For example, if the
    // device stops while mode 1 shows, none becomes true, 0 is stored, and the step below fades to
    // the loading page.
    if (standalone)
        if (const bool none = !processor.isAudioRunning(); none != showingNoAudioDevice)
        {
            showingNoAudioDevice = none;
            loadingPage->setNoAudioDevice (none);
            // Once a device runs, the engine's mode is shown again.
            pendingMode.store (none ? 0 : settings.getDisplayMode(), std::memory_order_release);
        }

    // The exchange takes the stored mode, so each mode is applied at most once and a tick with
    // nothing new does nothing.
    auto mode = pendingMode.exchange (noMode, std::memory_order_acq_rel);
    if (showingNoAudioDevice && mode != noMode)
        mode = 0;
    if (mode != noMode && mode != currentMode)
        showMode (mode);
}

void OSLDisplay::showMode (int mode)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (auto* old = getScreen (currentMode))
    {
        // The old page fades through a proxy image, so hiding the real page at once does not cut
        // the fade short.
        if (old->isVisible() && old->isShowing())
            animator.animateComponent (old, old->getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
        old->setVisible (false);
    }

    if (getScreen (mode) != nullptr)
    {
        juce::Component::SafePointer<OSLDisplay> self (this);
        // The new page fades in only after the old one's fade. The callback does nothing if the
        // display is gone or the mode changed again, and it leaves alone a page that is already
        // fully shown.
        juce::Timer::callAfterDelay (fadeMs,
                                     [self, mode]
                                     {
                                         if (self == nullptr || self->currentMode != mode)
                                             return;
                                         auto* next = self->getScreen (mode);
                                         if (next == nullptr || (next->isVisible() && next->getAlpha() >= 1.0f))
                                             return;
                                         next->setAlpha (0.0f);
                                         next->setVisible (true);
                                         juce::Desktop::getInstance().getAnimator().animateComponent (
                                             next, next->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
                                     });
    }

    // currentMode is set at once, so a further change during the fade hides this page and makes
    // its pending fade-in return early.
    currentMode = mode;
}
