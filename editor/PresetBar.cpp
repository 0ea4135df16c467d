/*
 * Shows the current preset's name between two arrow buttons and opens the preset menu from the
 * name area. update() caches the processor's selection count, name and modified flag. The refresh
 * clock compares the live values with that cache and repaints only on a difference. The arrow
 * buttons and the menu's close run that same check at once rather than waiting for the next tick.
 */
#include "editor/PresetBar.h"

#include "editor/ArtworkImages.h"
#include "editor/EditorColours.h"
#include "editor/EditorFonts.h"
#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"
#include "plugin/OstinelProcessor.h"

namespace
{
namespace preset = ostinel::layout::preset;

juce::Rectangle<int> toRectangle (ostinel::layout::Bounds b) { return {b.x, b.y, b.width, b.height}; }

std::unique_ptr<FilmStripButton> makeArrow (std::string_view image, const char* tooltip)
{
    auto button = std::make_unique<FilmStripButton> (EditorImages::get (image), ostinel::artwork::frameCount (image));
    button->setTooltipText (tooltip);
    return button;
}
} // namespace

PresetBar::PresetBar (OstinelProcessor& p, PresetMenu& m)
    : processor (p)
    , menu (m)
    , previous (makeArrow (preset::previousImage, "Previous preset"))
    , next (makeArrow (preset::nextImage, "Next preset"))
{
    for (auto* button : {previous.get(), next.get()})
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }
    // Fills the cache before the first paint.
    update();
    startRefreshing();
}

PresetBar::~PresetBar()
{
    previous->removeListener (this);
    next->removeListener (this);
}

void PresetBar::update()
{
    shownSelection = processor.getPresetSelectionCount();
    shownName = processor.getCurrentPresetName();
    if (shownName.isEmpty())
        shownName = noPresetText;
    shownChanged = differsFromPreset();
}

bool PresetBar::differsFromPreset() const
{
    // A sound of no preset has nothing to differ from.
    return processor.getCurrentPresetName().isNotEmpty() && processor.currentSoundDiffersFromPreset();
}

void PresetBar::timerCallback()
{
    // 51 comparisons a tick; a repaint only when something shown changed.
    if (processor.getPresetSelectionCount() != shownSelection || differsFromPreset() != shownChanged)
    {
        update();
        repaint();
    }
}

void PresetBar::resized()
{
    previous->setBounds (toRectangle (preset::previousButton));
    next->setBounds (toRectangle (preset::nextButton));
}

void PresetBar::paint (juce::Graphics& g)
{
    // Six pixels of margin on each side; drawFittedText may squeeze the name horizontally to 0.8
    // of its width on its one line before truncating it.
    const auto area = toRectangle (preset::name).reduced (6, 0);
    g.setColour (EditorColours::accent);
    g.setFont (EditorFonts::plain ("Arial", preset::nameHeight));
    g.drawFittedText (shownChanged ? shownName + changedMark : shownName, area, juce::Justification::centred, 1, 0.8f);
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    // Clicks outside the name area, such as those on the strip beside the buttons, do nothing.
    if (!toRectangle (preset::name).contains (e.getPosition()))
        return;
    // The menu can still be open when the bar is deleted; the safe pointer stops its callback from
    // reaching a deleted bar.
    juce::Component::SafePointer<PresetBar> self (this);
    menu.build().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [self] (int)
                                {
                                    if (self != nullptr)
                                        self->timerCallback();
                                });
}

void PresetBar::buttonPressed (FilmStripButton& button)
{
    // The buttons act on the press and spring back: no latch stays.
    button.setLatched (false);
    // The next button steps by +1 and the other by −1.
    menu.step (&button == next.get() ? 1 : -1);
    // Checks at once, so the new name shows without waiting for the clock.
    timerCallback();
}
