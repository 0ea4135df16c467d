/*
 * Renders every catalogued panel image by name and looks images up in the rendered set.
 * renderArtwork walks the `images` catalogue in order and passes each entry to draw. draw picks a
 * drawing routine by exact file name or, for the sound selector, by clap-type prefix and suffix.
 * renderArtwork then checks the result against the catalogued width and height. A name with no
 * drawing, or a drawing of the wrong size, throws std::logic_error, so a catalogue entry with no
 * matching routine fails on the first render.
 */
#include "ArtworkSet.h"

#include "DisplayArt.h"
#include "Faceplate.h"
#include "KnobArt.h"
#include "PadArt.h"
#include "SoundKeyArt.h"
#include "StepArt.h"
#include "SwitchArt.h"

#include "editor/ArtworkImages.h"
#include "editor/PanelLayout.h"

#include <stdexcept>

namespace ostinel::artwork
{
namespace
{
juce::Image draw (const ImageFormat& f, const Typefaces& typefaces)
{
    const auto name = f.name;
    // Film strips are drawn with the height of one frame. Single images such as the background,
    // the display shine, the pads and the sound keys get the full height.
    const auto frame = f.frameHeight();

    if (name == "BG_x2.png")
        return drawBackground (f.width, f.height, typefaces);
    if (name == "BigKnob_x2.png")
        return drawKnobStrip (knobs::big, f.width, frame, f.frames);
    if (name == "MidKnob_x2.png")
        return drawKnobStrip (knobs::mid, f.width, frame, f.frames);
    if (name == "Clapper_x2.png")
        return drawClapperStrip (f.width, frame);
    if (name == "Hamburger_2frames.png")
        return drawMenuButton (f.width, frame);
    if (name == layout::preset::previousImage)
        return drawPresetArrow (f.width, frame, false);
    if (name == layout::preset::nextImage)
        return drawPresetArrow (f.width, frame, true);
    if (name == "horiz_switch.png")
        return drawHorizontalSwitch (f.width, frame);
    if (name == "on_button.png")
        return drawOnSwitch (f.width, frame);
    if (name == "acc_switch.png")
        return drawAccentSwitch (f.width, frame);
    if (name == "display_shine.png")
        return drawDisplayShine (f.width, f.height);
    if (name == "step_button.png")
        return drawStepButton (f.width, frame);
    if (name == "LED.png")
        return drawStepLight (f.width, frame);
    if (name == "Trig_Unlit.png")
        return drawPadUnlit (f.width, f.height);
    if (name == "Trig_Lit.png")
        return drawPadLit (f.width, f.height);
    if (name == "Trigger_alpha.png")
        return drawPadOverlay (f.width, frame);

    // The sound selector: label strips, unlit and lit keys per clap type.
    struct Sound
    {
        std::string_view prefix;
        const char* label;
        RowEnd end;
    };
    constexpr std::array<Sound, 4> sounds{{{"basic", "BASIC", RowEnd::left},
                                           {"bright", "BRIGHT", RowEnd::none},
                                           {"soft", "SOFT", RowEnd::none},
                                           {"snap", "SNAP", RowEnd::right}}};
    // Example: "bright_lit.png" matches the prefix "bright", leaves "_lit.png" and draws a lit key
    // with no rounded row end. A name that matches a prefix but none of the three suffixes moves
    // on to the next sound and, if nothing else matches, reaches the throw.
    for (const auto& s : sounds)
    {
        if (!name.starts_with (s.prefix))
            continue;
        const auto rest = name.substr (s.prefix.size());
        if (rest == ".png")
            return drawSoundLabel (f.width, frame, s.end, s.label, typefaces);
        if (rest == "_unlit.png")
            return drawSoundKey (f.width, f.height, s.end, false);
        if (rest == "_lit.png")
            return drawSoundKey (f.width, f.height, s.end, true);
    }

    throw std::logic_error ("no drawing for " + std::string (name));
}
} // namespace

std::vector<NamedImage> renderArtwork (const Typefaces& typefaces)
{
    std::vector<NamedImage> set;
    for (const auto& format : images)
    {
        auto image = draw (format, typefaces);
        // This catches a drawing routine that ignores the width or height it was given, before a
        // wrongly sized image reaches the layout.
        if (image.getWidth() != format.width || image.getHeight() != format.height)
            throw std::logic_error ("wrong size for " + std::string (format.name));
        set.push_back ({format.name, std::move (image)});
    }
    return set;
}

const juce::Image& imageNamed (const std::vector<NamedImage>& set, std::string_view name)
{
    // Linear search by name. With duplicate names, the first one in catalogue order wins.
    for (const auto& entry : set)
        if (entry.name == name)
            return entry.image;
    throw std::logic_error ("no image " + std::string (name));
}
} // namespace ostinel::artwork
