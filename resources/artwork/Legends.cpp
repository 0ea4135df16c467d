/*
 * Prints the panel's lettering and engraving. This covers knob scales with end words and names,
 * the clappers ring numbers, switch position words, step numbers with beat brackets, the MIDI drag
 * frame, and the play labels. Positions come from the layout table plus the knob and switch
 * geometry that the control images also use, so prints line up with the rendered controls.
 * drawLegendsWith builds three text styles and runs each section in turn. All text passes through
 * print, which paints a shadow then ink, and records each text's box when a vector is supplied.
 * drawLegends draws with no vector; legendBoxes draws onto a 1×1 scrap image only to gather boxes
 * from the same code.
 */
#include "Legends.h"

#include "KnobStyle.h"
#include "LayoutRect.h"
#include "Lettering.h"
#include "Palette.h"
#include "SwitchStyle.h"

#include "editor/PanelLayout.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace ostinel::artwork
{
namespace
{
using layout::Control;

// Links a layout parameter id to its printed name and scale-end words; matching is a linear search
// by id in drawLegendsWith.
struct KnobLegend
{
    std::string_view parameterId;
    const char* name;
    const char* low;  // printed at the minimum end of the scale
    const char* high; // printed at the maximum end
};

// Names shortened from the parameter names where the space asks for it.
constexpr std::array<KnobLegend, 13> knobLegends{{
    {"ambience_level", "MIC BALANCE", "CLOSE", "ROOM"},
    {"decay", "DECAY", "SHORT", "LONG"},
    {"echo_level", "ECHO", "OFF", "MAX"},
    {"slop", "LOOSENESS", "TIGHT", "LOOSE"},
    {"auto_velocity", "STRENGTH", "0", "150"},
    {"spread", "SPREAD", "NARROW", "WIDE"},
    {"pitch", "PITCH",
     "\xe2\x88\x92"
     "7",
     "+7"},
    {"volume", "VOLUME", "\xe2\x88\x92\xe2\x88\x9e", "+6"},
    {"pan", "PAN", "L", "R"},
    {"tilt", "TILT", "\xe2\x88\x92", "+"},
    {"mid_gain", "PRESENCE", "OFF", "MAX"},
    {"comp", "COMPRESS", "OFF", "MAX"},
    {"slide", "SLIDE", "EARLY", "LATE"},
}};

struct Styles
{
    TextStyle name;
    TextStyle small;
    TextStyle number;
    // Where the boxes of the printed legends are collected, when anywhere.
    std::vector<LegendBox>* boxes = nullptr;
};

juce::Point<float> polar (juce::Point<float> centre, double angle, float radius)
{
    return {centre.x + radius * static_cast<float> (std::sin (angle)),
            centre.y - radius * static_cast<float> (std::cos (angle))};
}

// Printed lettering: ink with a faint shadow below, as if screened on metal.
void print (juce::Graphics& g, const Styles& styles, const juce::String& text, const TextStyle& style,
            juce::Colour colour, float x, float y, Align align = Align::centre)
{
    if (styles.boxes != nullptr)
    {
        const auto width = textWidth (text, style);
        // The left edge follows the alignment: text 20 wide at x = 100 starts at 80 when
        // right-aligned, 90 when centred, and 100 when left-aligned.
        const auto left = align == Align::left ? x : align == Align::right ? x - width : x - width * 0.5f;
        // y is treated as the vertical middle of the capitals, so the box spans half a cap height
        // above and below it.
        const auto cap = capHeight (style);
        // The shadow reaches half a pixel below the ink.
        styles.boxes->push_back ({text, {left, y - cap * 0.5f, width, cap + 0.5f}});
    }

    // The shadow copy is half a pixel lower and painted first, so the ink covers all but its lower
    // edge.
    g.setColour (palette::shadow.withAlpha (0.55f));
    drawText (g, text, style, x, y + 0.5f, align);
    g.setColour (colour);
    drawText (g, text, style, x, y, align);
}

void tickMark (juce::Graphics& g, juce::Point<float> centre, double angle, float from, float to, float thickness,
               juce::Colour colour)
{
    juce::Path p;
    p.addLineSegment ({polar (centre, angle, from), polar (centre, angle, to)}, thickness);
    g.setColour (palette::shadow.withAlpha (0.5f));
    g.fillPath (p, juce::AffineTransform::translation (0.0f, 0.5f));
    g.setColour (colour);
    g.fillPath (p);
}

void drawKnobLegend (juce::Graphics& g, const layout::Placement& placement, const KnobLegend& legend,
                     const Styles& styles)
{
    // Any placement other than a big knob uses the mid geometry; only big and mid knobs reach this
    // function.
    const auto& k = placement.control == Control::bigKnob ? knobs::big : knobs::mid;
    // The geometry is relative to the knob's frame, so adding the placement origin puts the scale
    // on the same centre the knob image is drawn around.
    const juce::Point<float> centre (static_cast<float> (placement.bounds.x) + k.centreX,
                                     static_cast<float> (placement.bounds.y) + k.centreY);

    // Eleven marks over the sweep, the ends longer; detents longer and brighter.
    constexpr int marks = 11;
    for (int i = 0; i < marks; ++i)
    {
        // The end marks run out to scaleOuter + 0.5 at 0.9 thick, while inner marks stop 1.2
        // short: on the big knob that is 25 to 29 against 25 to 27.3.
        const auto end = i == 0 || i == marks - 1;
        // Eleven marks split the 300-degree sweep into ten 30-degree steps.
        tickMark (g, centre, knobs::pointerAngle (i / static_cast<double> (marks - 1)), k.scaleInner,
                  end ? k.scaleOuter + 0.5f : k.scaleOuter - 1.2f, end ? 0.9f : 0.7f, palette::tick);
    }
    for (int i = 0; i < placement.detentCount; ++i)
    {
        // Detents are normalised values mapped through the same pointerAngle, and only the first
        // detentCount entries are read.
        const auto angle = knobs::pointerAngle (placement.detents[static_cast<size_t> (i)]);
        tickMark (g, centre, angle, k.scaleInner, k.scaleOuter + 1.0f, 1.0f, palette::label);
    }

    // End labels just outside the ends of the scale, the name below the knob.
    const auto lowEnd = polar (centre, knobs::pointerAngle (0.0), k.scaleOuter);
    const auto highEnd = polar (centre, knobs::pointerAngle (1.0), k.scaleOuter);
    // The sweep is symmetric, so both ends share one height. On the big knob the low end is 14.25
    // left of centre and 24.68 below, giving endY = centre + 28.68. Low is right-aligned and high
    // left-aligned, each 1.5 inward, so both words sit under the scale.
    const auto endY = lowEnd.y + 4.0f;
    print (g, styles, juce::String::fromUTF8 (legend.low), styles.small, palette::labelDim, lowEnd.x + 1.5f, endY,
           Align::right);
    print (g, styles, juce::String::fromUTF8 (legend.high), styles.small, palette::labelDim, highEnd.x - 1.5f, endY,
           Align::left);

    // The name sits below the skirt: 22 + 17.5 = 39.5 under a big knob's centre, and 17 + 15.5 =
    // 32.5 under a mid knob's.
    const auto nameY = centre.y + k.body + (placement.control == Control::bigKnob ? 17.5f : 15.5f);
    print (g, styles, legend.name, styles.name, palette::label, centre.x, nameY);
}

void drawClappersLegend (juce::Graphics& g, const layout::Placement& placement, const Styles& styles)
{
    const auto origin = toRectangle (placement.bounds).getTopLeft();
    // The ring centre comes from the layout's clappers constants rather than the knob geometry.
    const juce::Point<float> centre (origin.x + layout::clappers::ringCentreX,
                                     origin.y + layout::clappers::ringCentreY);
    const auto& k = knobs::clapper;

    for (int i = 0; i < 8; ++i)
    {
        // The ticks use the same clapperAngle as the knob strip's frames, so frame n points at
        // tick n. Each number is printed over its layout click target, not on the ring.
        tickMark (g, centre, knobs::clapperAngle (i), k.scaleInner, k.scaleOuter, 0.9f, palette::tick);
        const auto& target = layout::clappers::targetCentres[static_cast<size_t> (i)];
        print (g, styles, juce::String (i + 1), styles.number, palette::label, origin.x + static_cast<float> (target.x),
               origin.y + static_cast<float> (target.y));
    }

    // The name goes below the knob: its offset in the layout, plus centre 53, body 37 and a 15
    // gap.
    const auto nameY = origin.y + static_cast<float> (layout::clappers::knob.y) + k.centreY + k.body + 15.0f;
    print (g, styles, "CLAPPERS", styles.name, palette::label, centre.x, nameY);
}

void drawSwitchLegends (juce::Graphics& g, const Styles& styles)
{
    // Close mic: the positions over the click targets beside the switch.
    const auto mic = toRectangle (layout::get (Control::horizontalSwitch, "close_mic_balance").bounds);
    const auto& h = switches::horizontal;
    // The words sit at the plate's vertical middle, 3 pixels outside its left and right edges.
    const auto micY = mic.getY() + h.plate.getCentreY();
    print (g, styles, "CONDENSER", styles.small, palette::labelDim, mic.getX() + h.plate.getX() - 3.0f, micY,
           Align::right);
    print (g, styles, "RIBBON", styles.small, palette::labelDim, mic.getX() + h.plate.getRight() + 3.0f, micY,
           Align::left);
    print (g, styles, "CLOSE MIC", styles.name, palette::label, mic.getX() + h.plate.getCentreX(), mic.getY() - 3.0f);

    // Pattern: A and B over their targets above the switch, the name below.
    const auto pattern = toRectangle (layout::get (Control::horizontalSwitch, "pattern").bounds);
    // The hidden click targets for values 0 and 1 give the positions of A and B.
    for (const auto value : {0.0f, 1.0f})
    {
        const auto target = toRectangle (layout::get (Control::hiddenTarget, "pattern", value).bounds);
        print (g, styles, value == 0.0f ? "A" : "B", styles.name, palette::label, target.getCentreX(),
               target.getCentreY());
    }
    print (g, styles, "PATTERN", styles.name, palette::label, pattern.getX() + h.plate.getCentreX(),
           pattern.getY() + h.plate.getBottom() + 9.5f);

    // Rhythm on/off: the lever goes up for on.
    const auto rhythm = toRectangle (layout::get (Control::verticalSwitch, "auto_rhythm").bounds);
    const auto& o = switches::onOff;
    print (g, styles, "ON", styles.small, palette::labelDim, rhythm.getX() + o.plate.getCentreX(),
           rhythm.getY() - 5.0f);

    // Accent: three positions beside the lever, the name below.
    const auto accent = toRectangle (layout::get (Control::accentSwitch, "accent").bounds);
    const auto& a = switches::accent;
    constexpr std::array<const char*, 3> positions{"SOFT", "MID", "HARD"};
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Each position is a y offset inside the accent switch's bounds. A 2.5-wide tick starts 1
        // pixel right of the plate, and the word starts 5 pixels right of it.
        const auto y = accent.getY() + a.positions[i];
        g.setColour (palette::tick);
        g.fillRect (juce::Rectangle<float> (accent.getX() + a.plate.getRight() + 1.0f, y - 0.35f, 2.5f, 0.7f));
        print (g, styles, positions[i], styles.small, palette::labelDim, accent.getX() + a.plate.getRight() + 5.0f, y,
               Align::left);
    }
    print (g, styles, "ACCENT", styles.name, palette::label, accent.getX() + a.plate.getCentreX() + 4.0f,
           accent.getY() + a.plate.getBottom() + 9.5f);
}

void drawStepLegends (juce::Graphics& g, const Styles& styles)
{
    const auto row = toRectangle (layout::get (Control::stepButtons).bounds);
    const auto pitch = static_cast<float> (layout::steps::pitch);
    const auto numberY = row.getY() - 8.0f;

    for (int beat = 0; beat < 4; ++beat)
    {
        // A bracket over the four steps of each beat.
        const auto left = row.getX() + pitch * 4.0f * beat + 4.0f;
        const auto right = left + pitch * 4.0f - 8.0f;
        // The bar sits 7.5 above the numbers, with 3-pixel legs hanging from both ends and a
        // shadow half a pixel below the bar.
        const auto y = numberY - 7.5f;
        g.setColour (palette::shadow.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (left, y + 0.5f, right - left, 0.8f));
        g.setColour (palette::tick);
        g.fillRect (juce::Rectangle<float> (left, y, right - left, 0.8f));
        g.fillRect (juce::Rectangle<float> (left, y, 0.8f, 3.0f));
        g.fillRect (juce::Rectangle<float> (right - 0.8f, y, 0.8f, 3.0f));
    }

    for (int step = 0; step < layout::steps::count; ++step)
    {
        // Numbers are centred on each cell. Steps 1, 5, 9 and so on use the name style and the
        // brighter colour.
        const auto x = row.getX() + pitch * (step + 0.5f);
        const auto downbeat = step % 4 == 0;
        print (g, styles, juce::String (step + 1), downbeat ? styles.name : styles.small,
               downbeat ? palette::label : palette::labelDim, x, numberY);
    }
}

void drawMidiLegend (juce::Graphics& g, const Styles& styles)
{
    const auto area = toRectangle (layout::get (Control::midiButton).bounds);

    // An engraved frame around the drag area with an arrow pointing out.
    g.setColour (palette::shadow.withAlpha (0.6f));
    // The shadow frame is half a pixel lower and drawn first, leaving a dark edge under the
    // tick-coloured frame.
    g.drawRoundedRectangle (area.reduced (0.5f).translated (0.0f, 0.5f), 3.0f, 0.9f);
    g.setColour (palette::tick);
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 0.9f);

    const auto textX = area.getX() + 16.0f;
    print (g, styles, "MIDI", styles.name, palette::label, textX, area.getCentreY());

    juce::Path arrow;
    const auto ax = area.getRight() - 9.0f;
    const auto ay = area.getCentreY();
    // A diagonal shaft from lower left to upper right, then a corner-shaped head at its top end, 9
    // pixels in from the right edge.
    arrow.startNewSubPath (ax - 3.5f, ay + 3.5f);
    arrow.lineTo (ax + 3.0f, ay - 3.0f);
    arrow.startNewSubPath (ax - 1.0f, ay - 3.2f);
    arrow.lineTo (ax + 3.2f, ay - 3.2f);
    arrow.lineTo (ax + 3.2f, ay + 1.0f);
    g.setColour (palette::accent);
    g.strokePath (arrow, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    print (g, styles, "DRAG TO DAW", styles.small, palette::labelDim, area.getCentreX(), area.getBottom() + 7.0f);
}

void drawPlayLegends (juce::Graphics& g, const Styles& styles)
{
    const auto pad = toRectangle (layout::get (Control::triggerPad).bounds);
    print (g, styles, "TRIGGER", styles.name, palette::label, pad.getCentreX(), pad.getBottom() + 4.5f);

    const auto row = toRectangle (layout::get (Control::soundSelector).bounds);
    print (g, styles, "CLAP TYPE", styles.name, palette::label, row.getCentreX(), row.getY() - 8.0f);

    // The MIDI note that plays each type, under its key.
    constexpr std::array<const char*, 4> notes{"C", "D", "E", "F"};
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& key = layout::sounds::buttons[i];
        // Each key's x and width are relative to the selector row, so the letter is centred under
        // its key.
        print (g, styles, notes[i], styles.small, palette::labelDim,
               row.getX() + static_cast<float> (key.x) + key.width * 0.5f, row.getBottom() + 10.5f);
    }
    // NOTE sits 4 pixels left of the row, right-aligned on the letters' line, as a label for them.
    print (g, styles, "NOTE", styles.small, palette::labelDim, row.getX() - 4.0f, row.getBottom() + 10.5f,
           Align::right);
}
} // namespace

namespace
{
void drawLegendsWith (juce::Graphics& g, const Typefaces& typefaces, std::vector<LegendBox>* boxes)
{
    // All three styles use the bold face. The number style matches the name style's size but has 0
    // for the last value.
    const Styles styles{{typefaces.bold, text::label, 0.06f},
                        {typefaces.bold, text::small, 0.05f},
                        {typefaces.bold, text::label, 0.0f},
                        boxes};

    for (const auto& placement : layout::placements)
    {
        // Only knob placements go on. Each knob whose id matches a table entry gets its legend,
        // and a knob with no entry gets none.
        if (placement.control != Control::bigKnob && placement.control != Control::midKnob)
            continue;
        for (const auto& legend : knobLegends)
            if (legend.parameterId == placement.parameterId)
                drawKnobLegend (g, placement, legend, styles);
    }

    // The other sections look up their controls in the layout by fixed ids.
    drawClappersLegend (g, layout::get (Control::clappers, "clappers"), styles);
    drawSwitchLegends (g, styles);
    drawStepLegends (g, styles);
    drawMidiLegend (g, styles);
    drawPlayLegends (g, styles);
}
} // namespace

void drawLegends (Canvas& canvas, const Typefaces& typefaces)
{
    drawLegendsWith (canvas.graphics(), typefaces, nullptr);
}

std::vector<LegendBox> legendBoxes (const Typefaces& typefaces)
{
    // Drawn onto a scrap image: only the boxes are kept.
    juce::Image scrap (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (scrap);
    std::vector<LegendBox> boxes;
    // The same drawing path as drawLegends, so each box matches exactly where its text is printed.
    drawLegendsWith (g, typefaces, &boxes);
    return boxes;
}
} // namespace ostinel::artwork
