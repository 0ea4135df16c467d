/*
 * Builds the main panel from the layout table: for each placement it creates or picks the matching
 * control, adds it as a child in table order and stores its logical bounds, which resized()
 * applies unchanged. Knobs, switches and the MIDI button are owned by the controls vector, hidden
 * targets by their own vector, and the fixed pieces are members. A shared popup look-and-feel is
 * set on the created controls and the display and cleared again in the destructor. Each refresh
 * tick passes due claps from the processor's notifier to the display and the sound selector. The
 * menu button opens a menu that is built fresh on each press.
 */
#include "editor/MainPanel.h"

#include "editor/MIDIButton.h"

#include "editor/ArtworkImages.h"
#include "editor/BitmapSwitch.h"
#include "editor/BitmapToggleSwitch.h"
#include "editor/EditorImages.h"
#include "editor/FilmStripKnob.h"
#include "editor/OstinelEditor.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

#include <cmath>

namespace
{
using ostinel::layout::Control;
using ostinel::layout::Placement;

using ostinel::artwork::frameCount;

// Builds the id from a pointer and a length, so the table's id needs no terminating null.
juce::String idOf (const Placement& p) { return juce::String (p.parameterId.data(), p.parameterId.size()); }
} // namespace

// presetMenu is handed popupLookAndFeel, which the header declares earlier, so the look-and-feel
// is already constructed when presetMenu receives it.
MainPanel::MainPanel (OstinelProcessor& processorIn, juce::AudioProcessorValueTreeState& tree)
    : processor (processorIn)
    , parameters (tree)
    , backgroundImage (EditorImages::get (ostinel::layout::backgroundImage))
    , display (processor, tree)
    , soundSelector (tree)
    , stepButtons (tree, processor)
    , clappersComponent (*tree.getParameter (ParamIDs::clappers))
    , presetMenu (processor, popupLookAndFeel, *this)
    , presetBar (processor, presetMenu)
{
    display.setLookAndFeel (&popupLookAndFeel);

    // Children are added in table order, so a later placement stacks above an earlier one, and
    // placed keeps that same order.
    for (const auto& p : ostinel::layout::placements)
    {
        juce::Component* child = nullptr;
        const auto image = EditorImages::get (p.image);

        switch (p.control)
        {
        case Control::bigKnob:
        case Control::midKnob:
        {
            auto knob = std::make_unique<FilmStripKnob> (image, frameCount (p.image), *tree.getParameter (idOf (p)));
            knob->setLookAndFeel (&popupLookAndFeel);
            knob->setShowPopupOnClick (true);
            knob->setShowPopupOnHover (true);
            // Only the first detentCount entries of detents are read.
            for (int i = 0; i < p.detentCount; ++i)
                knob->addDetent (p.detents[static_cast<size_t> (i)]);
            // emplace_back returns a reference to the new owning entry, so child points at the
            // control that the vector keeps alive.
            child = controls.emplace_back (std::move (knob)).get();
            break;
        }
        case Control::horizontalSwitch:
        case Control::verticalSwitch:
        {
            auto toggle = std::make_unique<BitmapToggleSwitch> (tree, idOf (p), image, frameCount (p.image));
            toggle->setLookAndFeel (&popupLookAndFeel);
            if (p.control == Control::horizontalSwitch)
                toggle->setHorizontal();
            child = controls.emplace_back (std::move (toggle)).get();
            break;
        }
        case Control::accentSwitch:
        {
            auto accent = BitmapSwitch::forAccent (tree, image, frameCount (p.image));
            accent->setLookAndFeel (&popupLookAndFeel);
            accent->setMargins (ostinel::layout::accent::trackStartMargin, ostinel::layout::accent::trackEndMargin);
            child = controls.emplace_back (std::move (accent)).get();
            break;
        }
        case Control::clappers:
            child = &clappersComponent;
            break;
        case Control::display:
            child = &display;
            break;
        case Control::displayShine:
            child = &displayShine;
            break;
        case Control::triggerPad:
            triggerPad = std::make_unique<TriggerPad> (processor);
            child = triggerPad.get();
            break;
        case Control::soundSelector:
            child = &soundSelector;
            break;
        case Control::stepButtons:
            child = &stepButtons;
            break;
        case Control::midiButton:
        {
            auto midi = std::make_unique<MIDIButton> (tree, processor.getSettings());
            midi->setLookAndFeel (&popupLookAndFeel);
            child = controls.emplace_back (std::move (midi)).get();
            break;
        }
        // Each hidden target is built over its parameter with the placement's targetValue;
        // getHiddenTarget(index) counts them in table order.
        case Control::hiddenTarget:
            child = hiddenTargets
                        .emplace_back (std::make_unique<HiddenButton> (*tree.getParameter (idOf (p)), p.targetValue))
                        .get();
            break;
        case Control::presetBar:
            child = &presetBar;
            break;
        case Control::menuButton:
            menuButton = std::make_unique<FilmStripButton> (image, frameCount (p.image));
            menuButton->addListener (this);
            child = menuButton.get();
            break;
        }

        // A control kind that the switch does not handle leaves child null, so it gets neither a
        // parent nor a bounds entry.
        if (child != nullptr)
        {
            addAndMakeVisible (*child);
            placed.emplace_back (child, p.bounds);
        }
    }

    // Changing the size from zero calls resized(), which gives each child its stored bounds.
    setSize (ostinel::layout::panelWidth, ostinel::layout::panelHeight);

    // Claps from before the panel opened are not shown.
    processor.getClapNotifier().discardPending();
    // Refreshing starts only after the backlog is dropped, so the first tick delivers only claps
    // that are due afterwards.
    startRefreshing();
}

MainPanel::~MainPanel()
{
    // The menu button exists only if the table holds a menu placement, hence the null check.
    if (menuButton != nullptr)
        menuButton->removeListener (this);
    // Controls and the display drop the look-and-feel here in the body, before any member,
    // popupLookAndFeel included, is destroyed.
    for (auto& control : controls)
        control->setLookAndFeel (nullptr);
    display.setLookAndFeel (nullptr);
}

void MainPanel::timerCallback()
{
    // Delivers the claps that are due by the current high-resolution millisecond count, with this
    // panel as the sink; its clapperClapped and noteTriggered forward them to the display and the
    // sound selector.
    processor.getClapNotifier().deliverDue (juce::Time::getMillisecondCounterHiRes(), *this);
}

void MainPanel::clapperClapped (int slot, int velocity) { display.clapperClapped (slot, velocity); }

void MainPanel::noteTriggered (int sound) { soundSelector.noteTriggered (sound); }

void MainPanel::paint (juce::Graphics& g)
{
    // The whole image is stretched into the panel's logical size whatever its pixel size; the
    // editor's transform then scales the result.
    g.drawImage (backgroundImage, 0, 0, ostinel::layout::panelWidth, ostinel::layout::panelHeight, 0, 0,
                 backgroundImage.getWidth(), backgroundImage.getHeight());
}

void MainPanel::resized()
{
    // Bounds are the table's logical pixels and never depend on the window size, because the
    // editor's transform does all the scaling.
    for (auto& [child, bounds] : placed)
        child->setBounds (bounds.x, bounds.y, bounds.width, bounds.height);
}

juce::PopupMenu MainPanel::buildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupLookAndFeel);
    // presetMenu.build() runs at each opening, so the submenu lists the presets as they are now.
    menu.addSubMenu ("Presets", presetMenu.build(), true);
    menu.addSeparator();

    const auto tooltips = preferences->getTooltips();
    juce::SharedResourcePointer<Preferences> prefs;
    // The action captures the tick value read now and its own shared pointer, so choosing the item
    // flips that value even if the panel is gone by then.
    menu.addItem (juce::PopupMenu::Item ("Show Tooltips")
                      .setTicked (tooltips)
                      .setAction ([prefs, tooltips] { prefs->setTooltips (!tooltips); }));

    // Only the sizes that fit the editor's screen; the tick on the size
    // shown, which a stored size too large for this screen gave way to.
    juce::PopupMenu sizes;
    const auto* editor = findParentComponentOfClass<OstinelEditor>();
    // Outside an OstinelEditor, the stored scale is ticked and every size is offered.
    const auto current = editor != nullptr ? editor->currentScale() : preferences->getScale();
    for (const auto scale : menuScales)
    {
        // The smallest size is always offered, which matches the editor's fallback when no size
        // fits.
        if (editor != nullptr && scale != menuScales[0] && !editor->scaleFits (scale))
            continue;
        // The label is the truncated percentage: 0.75 gives "75%" and 1.25 gives "125%". The sizes
        // lie 0.25 apart, so the 0.1 tolerance ticks at most one of them; a current scale of 1.0
        // ticks only 100%.
        juce::PopupMenu::Item item (juce::String (static_cast<int> (scale * 100.0f)) + "%");
        // The ticked size has no action: choosing it again rewrites nothing.
        if (std::abs (current - scale) < 0.1f)
            item.setTicked (true);
        else
            item.setAction ([prefs, scale] { prefs->setScale (scale); });
        sizes.addItem (std::move (item));
    }
    menu.addSubMenu ("Window Size", sizes, true);
    menu.addSeparator();
    // The version item is disabled, so it is shown but cannot be chosen.
    menu.addItem (juce::PopupMenu::Item (versionText).setEnabled (false));
    return menu;
}

void MainPanel::buttonPressed (FilmStripButton& button)
{
    // Only the panel's own menu button is handled; presses from any other button are ignored.
    if (&button != menuButton.get())
        return;

    // showMenuAsync returns at once, so the latch keeps the button looking pressed until the
    // callback runs on close, whatever the result.
    menuButton->setLatched (true);
    // The SafePointer lets the callback skip the unlatch if the button was destroyed while the
    // menu was open.
    juce::Component::SafePointer<FilmStripButton> safeButton (menuButton.get());
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton.get()),
                               [safeButton] (int)
                               {
                                   if (safeButton != nullptr)
                                       safeButton->setLatched (false);
                               });
}
