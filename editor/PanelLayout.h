#pragma once

// Where every control of the main panel sits, which parameter it binds to and
// which image it draws. The panel places its children from this table and the
// artwork program draws the labels, scales and sections of the background from
// it, so the two can never disagree. Plain data only: no framework types, so
// the artwork program can use it without the editor's components.

#include <array>
#include <optional>
#include <string_view>

namespace ostinel::layout
{
// The panel's size in logical pixels; every image is drawn at double resolution.
inline constexpr int panelWidth = 800;
inline constexpr int panelHeight = 650;
// The picture behind every control, drawn over the whole panel.
inline constexpr std::string_view backgroundImage = "BG_x2.png";

// Mouse travel: a knob's whole range takes knobDragPixels of vertical drag
// (the clappers knob: clappers::knobDragPixels), and a drag of more than
// flickPixels sets a two-position switch.
inline constexpr int knobDragPixels = 150;
inline constexpr int flickPixels = 5;

struct Bounds
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
};

enum class Control
{
    bigKnob,
    midKnob,
    clappers,
    horizontalSwitch,
    verticalSwitch,
    accentSwitch,
    display,
    displayShine,
    triggerPad,
    soundSelector,
    stepButtons,
    midiButton,
    hiddenTarget,
    menuButton,
    presetBar,
};

struct Placement
{
    Control control;
    std::string_view parameterId; // empty when the child binds to no single parameter
    std::string_view image;       // empty when the child draws several images or none
    Bounds bounds;
    std::array<double, 2> detents{}; // normalised; only the first detentCount count
    int detentCount = 0;
    float targetValue = 0.0f; // hidden targets: the normalised value a click writes
};

// The children of the panel in stacking order (first is lowest).
inline constexpr std::array placements{
    Placement{Control::horizontalSwitch, "close_mic_balance", "horiz_switch.png", {118, 225, 60, 48}},
    Placement{Control::midKnob, "ambience_level", "MidKnob_x2.png", {129, 267, 50, 60}},
    Placement{Control::bigKnob, "slop", "BigKnob_x2.png", {263, 257, 65, 75}},
    Placement{Control::bigKnob, "spread", "BigKnob_x2.png", {476, 257, 65, 75}, {0.25, 0.75}, 2},
    Placement{Control::midKnob, "pan", "MidKnob_x2.png", {579, 235, 50, 60}, {0.5}, 1},
    Placement{Control::midKnob, "tilt", "MidKnob_x2.png", {564, 344, 50, 60}, {0.5}, 1},
    Placement{Control::verticalSwitch, "auto_rhythm", "on_button.png", {27, 536, 29, 42}},
    Placement{Control::bigKnob, "auto_velocity", "BigKnob_x2.png", {263, 336, 65, 75}, {0.6667}, 1},
    Placement{Control::midKnob, "slide", "MidKnob_x2.png", {720, 558, 50, 60}, {0.5}, 1},
    Placement{Control::midKnob, "decay", "MidKnob_x2.png", {79, 344, 50, 60}},
    Placement{Control::midKnob, "echo_level", "MidKnob_x2.png", {179, 344, 50, 60}},
    Placement{Control::bigKnob, "pitch", "BigKnob_x2.png", {476, 336, 65, 75}, {0.5}, 1},
    Placement{Control::bigKnob, "volume", "BigKnob_x2.png", {668, 225, 65, 75}, {0.7}, 1},
    Placement{Control::midKnob, "mid_gain", "MidKnob_x2.png", {628, 344, 50, 60}},
    Placement{Control::midKnob, "comp", "MidKnob_x2.png", {691, 344, 50, 60}},
    Placement{Control::horizontalSwitch, "pattern", "horiz_switch.png", {87, 575, 60, 48}},
    Placement{Control::accentSwitch, "accent", "acc_switch.png", {648, 554, 75, 72}},
    Placement{Control::soundSelector, "sound", "", {255, 436, 290, 40}},
    Placement{Control::stepButtons, "", "", {160, 563, 480, 45}},
    Placement{Control::midiButton, "", "", {32, 595, 41, 21}},
    Placement{Control::clappers, "clappers", "Clapper_x2.png", {337, 279, 126, 126}},
    Placement{Control::displayShine, "", "display_shine.png", {256, 86, 288, 132}},
    Placement{Control::triggerPad, "", "", {94, 420, 114, 62}},
    Placement{Control::hiddenTarget, "close_mic_balance", "", {83, 236, 37, 9}, {}, 0, 0.0f},
    Placement{Control::hiddenTarget, "close_mic_balance", "", {177, 236, 49, 9}, {}, 0, 1.0f},
    Placement{Control::hiddenTarget, "pattern", "", {94, 569, 12, 9}, {}, 0, 0.0f},
    Placement{Control::hiddenTarget, "pattern", "", {130, 569, 12, 9}, {}, 0, 1.0f},
    Placement{Control::menuButton, "", "Hamburger_2frames.png", {765, 5, 15, 15}},
    Placement{Control::presetBar, "", "", {564, 50, 208, 26}},
    Placement{Control::display, "", "", {262, 92, 276, 120}},
};

// The engraved sections of the background: a darker field inside a frame
// line, the title breaking its top edge. The labels printed around the
// controls stay clear of the frame lines.
struct Section
{
    std::string_view title;
    Bounds bounds;
};

inline constexpr std::array sections{
    Section{"ROOM & ECHO", {16, 200, 234, 212}},
    Section{"CROWD", {256, 226, 288, 190}},
    Section{"TONE & OUTPUT", {550, 200, 234, 212}},
    Section{"RHYTHM", {16, 512, 768, 124}},
};

// The first child of the given kind bound to the parameter, or of any
// binding when no parameter is given (hidden targets: the one that writes
// the given value).
constexpr std::optional<Placement> find (Control control, std::string_view parameterId = {}, float targetValue = 0.0f)
{
    for (const auto& p : placements)
        if (p.control == control && (parameterId.empty() || p.parameterId == parameterId) &&
            (control != Control::hiddenTarget || p.targetValue == targetValue))
            return p;
    return std::nullopt;
}

constexpr Placement get (Control control, std::string_view parameterId = {}, float targetValue = 0.0f)
{
    return find (control, parameterId, targetValue).value();
}

// The accent switch is wider than its image, which is drawn at its left edge;
// the mouse selects a position along a track inset by these margins.
namespace accent
{
inline constexpr int imageWidth = 52;
inline constexpr int trackStartMargin = 11;
inline constexpr int trackEndMargin = 32;
} // namespace accent

// The clappers component: the knob and a ring of eight click targets that
// select one to eight clappers, in the component's own coordinates.
namespace clappers
{
inline constexpr Bounds knob{8, 10, 110, 115};
inline constexpr int knobDragPixels = 70;
inline constexpr int ringCentreX = 63;
inline constexpr int ringCentreY = 63;
inline constexpr int ringRadius = 60;
inline constexpr int targetSize = 16;

struct Point
{
    int x;
    int y;
};

// Centres of the targets for one, two, ... eight clappers: the upper part of
// the ring from 152.3 degrees down to 27.7 degrees in seven equal steps.
inline constexpr std::array<Point, 8> targetCentres{
    {{10, 35}, {21, 20}, {36, 9}, {54, 4}, {72, 4}, {90, 9}, {105, 20}, {116, 35}}};
} // namespace clappers

// The row of sixteen step buttons, in the row's own coordinates. Each
// button draws a frame of the button strip (up, pressed) and one of the light
// strip (off, then brighter with each level).
namespace steps
{
inline constexpr int count = 16;
inline constexpr int pitch = 30;
inline constexpr Bounds button{0, 0, 30, 44};
inline constexpr Bounds light{8, 1, 14, 14};
inline constexpr std::string_view buttonImage = "step_button.png";
inline constexpr std::string_view lightImage = "LED.png";
} // namespace steps

// The MIDI drag area's pressed shade, inside the frame the background draws
// around the area.
namespace midi
{
inline constexpr float pressedInset = 1.0f;
inline constexpr float pressedCorner = 2.5f;
} // namespace midi

// The trigger pad's face, in the pad's own coordinates: a press counts the
// more the nearer it is to the centre of the hit area, nothing from the
// radius on. The pad draws its unlit face, the lit face over it while it
// flashes, and a frame of the overlay strip (up, pressed) on top.
namespace pad
{
inline constexpr Bounds hitArea{11, 6, 93, 44};
inline constexpr int radius = 50;
inline constexpr std::string_view unlitImage = "Trig_Unlit.png";
inline constexpr std::string_view litImage = "Trig_Lit.png";
inline constexpr std::string_view overlayImage = "Trigger_alpha.png";
} // namespace pad

// The speech bubble beside a control: the body holds the text with
// textPadding beside it (and textDrop above it) and is twice the font height
// high; a margin all round the body holds the arrow, whose tip stands
// arrowLength from the body and whose base is at most arrowBase wide. A target
// much longer than high (or higher than wide) takes the bubble on its long
// sides when one of them has roomSlack more room than the bubble needs.
namespace bubble
{
inline constexpr int margin = 15;
inline constexpr int textPadding = 18;
inline constexpr int textDrop = 2;
inline constexpr int arrowLength = 10;
inline constexpr int arrowBase = 15;
inline constexpr int roomSlack = 20;
} // namespace bubble

// The display's crowd page, in the page's coordinates. A clapper is a circle
// at its stereo position between the side margins, whose inner and outer
// rings swell as it claps. The room is drawn in perspective: its front edge
// one pixel inside the page, its back wall inset by backWallInset from top
// and bottom and by up to perspectiveInset from each side (the more, the
// nearer that side is to the page's edge), with rounded corners. The echo's
// room reaches deeper, by up to echoDepth with the decay. A narrow crowd's
// room holds its clappers with a gap on each side that grows with the spread.
namespace crowd
{
inline constexpr int clapperMargin = 10;
inline constexpr int clapperRadius = 5;
inline constexpr int innerSwell = 2;
inline constexpr int outerSwell = 8;
inline constexpr int backWallInset = 16;
inline constexpr int perspectiveInset = 20;
inline constexpr int echoDepth = 30;
inline constexpr int roomCorner = 2;
inline constexpr int narrowGap = 5;
inline constexpr int narrowGapPerSpread = 60;
} // namespace crowd

// The display's loading page, in the page's coordinates: the message in a
// box from textTop down that is textShortening shorter than the page, over a
// bar inset by barInset on both sides.
namespace loading
{
inline constexpr int textTop = 20;
inline constexpr int textShortening = 10;
inline constexpr int barInset = 20;
inline constexpr int barY = 40;
inline constexpr int barHeight = 10;
} // namespace loading

// The preset bar, in the bar's coordinates: a dark window the background
// draws, the current preset's name in it between the previous and next
// buttons; its legend is printed above its left end.
namespace preset
{
inline constexpr Bounds previousButton{0, 0, 24, 26};
inline constexpr Bounds nextButton{184, 0, 24, 26};
inline constexpr Bounds name{28, 0, 152, 26};
inline constexpr float nameHeight = 13.0f;
inline constexpr int legendGap = 8;
inline constexpr std::string_view legend = "PRESET";
inline constexpr std::string_view previousImage = "preset_previous.png";
inline constexpr std::string_view nextImage = "preset_next.png";
} // namespace preset

// The four sound buttons of the selector row, in the row's coordinates; the
// row is 40 high, so the lowest 5 pixels of each 45-pixel button are hidden.
// Each button draws its unlit body, its lit body over it, and a frame of its
// label strip (unselected, selected).
namespace sounds
{
struct Button
{
    std::string_view name;
    int x;
    int width;
    std::string_view labelImage;
    std::string_view unlitImage;
    std::string_view litImage;
};

inline constexpr int height = 45;
inline constexpr int visibleHeight = 40;
inline constexpr std::array<Button, 4> buttons{{
    {"Basic", 0, 77, "basic.png", "basic_unlit.png", "basic_lit.png"},
    {"Bright", 77, 68, "bright.png", "bright_unlit.png", "bright_lit.png"},
    {"Soft", 145, 68, "soft.png", "soft_unlit.png", "soft_lit.png"},
    {"Snap", 213, 77, "snap.png", "snap_unlit.png", "snap_lit.png"},
}};
} // namespace sounds
} // namespace ostinel::layout
