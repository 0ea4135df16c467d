/*
 * Composes a preview of the whole panel in its default state from a rendered artwork set.
 * composePanel paints the background, then walks the layout's placements in order and draws each
 * control's image at its place. The frame comes from the parameter's default, through
 * defaultFrame, or is a fixed frame. The sound selector and the step row have their own helpers,
 * which clip to their row. Images are at double resolution and are drawn at half size in layout
 * units, with the whole Graphics scaled by the requested scale.
 */
#include "Composite.h"

#include "PanelDefaults.h"
#include "rhythm/Sequencer.h"

#include "editor/ArtworkImages.h"
#include "editor/PanelLayout.h"

#include <cmath>

namespace ostinel::artwork
{
namespace
{
using layout::Control;

// Draws one frame of a strip at half size with its top left at (x, y).
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int frame, int x, int y)
{
    // Example: a 120×480 strip with 4 frames gives frameHeight 120. Frame 2 then comes from source
    // rows 240 to 359 and is drawn 60×60 at (x, y). Integer division drops any leftover rows.
    const auto frameHeight = strip.getHeight() / frames;
    g.drawImage (strip, x, y, strip.getWidth() / 2, frameHeight / 2, 0, frame * frameHeight, strip.getWidth(),
                 frameHeight);
}

// The frame a control shows for its parameter's default value.
int defaultFrame (std::string_view parameterId, int frames)
{
    // Spreads the default across the frames and rounds. For example, a default of 0.5 on a
    // 65-frame strip gives lround(32.0) = frame 32.
    return static_cast<int> (std::lround (defaultValueOf (parameterId) * (frames - 1)));
}

void drawSoundSelector (juce::Graphics& g, const std::vector<NamedImage>& set, layout::Bounds row)
{
    constexpr std::array<std::string_view, 4> prefixes{"basic", "bright", "soft", "snap"};
    // The default times three is truncated to a key index: a default of 0 picks basic and 1.0
    // picks snap.
    const auto selected = static_cast<size_t> (defaultValueOf ("sound") * 3.0);

    g.saveState();
    // Clipping to the row stops key images that overhang the row from painting onto the plate.
    g.reduceClipRegion (row.x, row.y, row.width, row.height);
    for (size_t i = 0; i < prefixes.size(); ++i)
    {
        const auto prefix = std::string (prefixes[i]);
        const auto& key = layout::sounds::buttons[i];
        const auto x = row.x + key.x;
        const auto& unlit = imageNamed (set, prefix + "_unlit.png");
        g.drawImage (unlit, x, row.y, unlit.getWidth() / 2, unlit.getHeight() / 2, 0, 0, unlit.getWidth(),
                     unlit.getHeight());
        // The selected key draws its lit image at 0.8 opacity over the unlit one. Opacity is then
        // reset so the label and later keys draw fully.
        if (i == selected)
        {
            g.setOpacity (0.8f);
            const auto& lit = imageNamed (set, prefix + "_lit.png");
            g.drawImage (lit, x, row.y, lit.getWidth() / 2, lit.getHeight() / 2, 0, 0, lit.getWidth(), lit.getHeight());
            g.setOpacity (1.0f);
        }
        // Frame 1 of a label strip is its selected look and frame 0 its plain one.
        drawFrame (g, imageNamed (set, prefix + ".png"), frameCount (prefix + ".png"), i == selected ? 1 : 0, x, row.y);
    }
    g.restoreState();
}

void drawSteps (juce::Graphics& g, const std::vector<NamedImage>& set, layout::Bounds row)
{
    g.saveState();
    g.reduceClipRegion (row.x, row.y, row.width, row.height);
    for (int i = 0; i < layout::steps::count; ++i)
    {
        const auto x = row.x + i * layout::steps::pitch;
        drawFrame (g, imageNamed (set, "step_button.png"), frameCount ("step_button.png"), 0, x, row.y);
        // The light shows the frame given by the sequencer's default level for step i. It is
        // placed inside the button at the layout's light offset.
        drawFrame (g, imageNamed (set, "LED.png"), frameCount ("LED.png"), Sequencer::defaultStepLevel (i),
                   x + layout::steps::light.x, row.y + layout::steps::light.y);
    }
    g.restoreState();
}
} // namespace

juce::Image composePanel (const std::vector<NamedImage>& set, int scale)
{
    juce::Image panel (juce::Image::ARGB, layout::panelWidth * scale, layout::panelHeight * scale, true,
                       juce::SoftwareImageType());
    juce::Graphics g (panel);
    // Scaling the context lets all drawing use layout units. At scale 2, each double-resolution
    // source pixel lands on one panel pixel.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Black goes down first so any transparent pixel of the background comes out black.
    g.fillAll (juce::Colours::black);
    const auto& background = imageNamed (set, "BG_x2.png");
    // The double-size background is squeezed into the panel's logical size.
    g.drawImage (background, 0, 0, layout::panelWidth, layout::panelHeight, 0, 0, background.getWidth(),
                 background.getHeight());

    // Placements are drawn in table order, so a later placement paints over an earlier one where
    // they overlap.
    for (const auto& p : layout::placements)
    {
        const auto& b = p.bounds;
        switch (p.control)
        {
        case Control::bigKnob:
        case Control::midKnob:
        case Control::horizontalSwitch:
        case Control::verticalSwitch:
        case Control::accentSwitch:
        {
            const auto frames = frameCount (p.image);
            drawFrame (g, imageNamed (set, p.image), frames, defaultFrame (p.parameterId, frames), b.x, b.y);
            break;
        }
        case Control::clappers:
        {
            const auto frames = frameCount (p.image);
            // Only the knob of the clappers control is drawn here, at the layout's knob offset
            // inside the control's bounds.
            drawFrame (g, imageNamed (set, p.image), frames, defaultFrame (p.parameterId, frames),
                       b.x + layout::clappers::knob.x, b.y + layout::clappers::knob.y);
            break;
        }
        case Control::displayShine:
        case Control::menuButton:
            drawFrame (g, imageNamed (set, p.image), frameCount (p.image), 0, b.x, b.y);
            break;
        case Control::triggerPad:
            // The unlit pad face goes first and the overlay strip is drawn over it.
            drawFrame (g, imageNamed (set, "Trig_Unlit.png"), frameCount ("Trig_Unlit.png"), 0, b.x, b.y);
            drawFrame (g, imageNamed (set, "Trigger_alpha.png"), frameCount ("Trigger_alpha.png"), 0, b.x, b.y);
            break;
        case Control::soundSelector:
            drawSoundSelector (g, set, b);
            break;
        case Control::stepButtons:
            drawSteps (g, set, b);
            break;
        case Control::presetBar:
            // Both arrows are placed relative to the preset bar's top left.
            for (const auto& [image, at] : {std::pair{layout::preset::previousImage, layout::preset::previousButton},
                                            std::pair{layout::preset::nextImage, layout::preset::nextButton}})
                drawFrame (g, imageNamed (set, image), frameCount (image), 0, b.x + at.x, b.y + at.y);
            break;
        case Control::display:
        case Control::midiButton:
        case Control::hiddenTarget:
            break; // these paint nothing of their own images
        }
    }
    return panel;
}
} // namespace ostinel::artwork
