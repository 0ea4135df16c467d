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
    Placement{Control::bigKnob, "slop", "BigKnob_x2.png", {259, 257, 65, 75}},
    Placement{Control::bigKnob, "spread", "BigKnob_x2.png", {481, 257, 65, 75}, {0.25, 0.75}, 2},
    Placement{Control::midKnob, "pan", "MidKnob_x2.png", {579, 235, 50, 60}, {0.5}, 1},
    Placement{Control::midKnob, "tilt", "MidKnob_x2.png", {564, 344, 50, 60}, {0.5}, 1},
    Placement{Control::verticalSwitch, "auto_rhythm", "on_button.png", {27, 536, 29, 42}},
    Placement{Control::bigKnob, "auto_velocity", "BigKnob_x2.png", {259, 336, 65, 75}, {0.6667}, 1},
    Placement{Control::midKnob, "slide", "MidKnob_x2.png", {720, 558, 50, 60}, {0.5}, 1},
    Placement{Control::midKnob, "decay", "MidKnob_x2.png", {79, 344, 50, 60}},
    Placement{Control::midKnob, "echo_level", "MidKnob_x2.png", {179, 344, 50, 60}},
    Placement{Control::bigKnob, "pitch", "BigKnob_x2.png", {481, 336, 65, 75}, {0.5}, 1},
    Placement{Control::bigKnob, "volume", "BigKnob_x2.png", {668, 225, 65, 75}, {0.7}, 1},
    Placement{Control::midKnob, "mid_gain", "MidKnob_x2.png", {628, 344, 50, 60}},
    Placement{Control::midKnob, "comp", "MidKnob_x2.png", {691, 344, 50, 60}},
    Placement{Control::horizontalSwitch, "pattern", "horiz_switch.png", {87, 575, 60, 48}},
    Placement{Control::accentSwitch, "accent", "acc_switch.png", {648, 554, 75, 72}},
    Placement{Control::soundSelector, "sound", "", {255, 436, 290, 40}},
    Placement{Control::stepButtons, "", "", {160, 563, 480, 45}},
    Placement{Control::midiButton, "auto_rhythm", "", {32, 595, 41, 21}},
    Placement{Control::clappers, "clappers", "Clapper_x2.png", {339, 279, 126, 126}},
    Placement{Control::displayShine, "", "display_shine.png", {256, 86, 288, 132}},
    Placement{Control::triggerPad, "", "", {94, 420, 114, 62}},
    Placement{Control::hiddenTarget, "close_mic_balance", "", {83, 236, 37, 9}, {}, 0, 0.0f},
    Placement{Control::hiddenTarget, "close_mic_balance", "", {177, 236, 49, 9}, {}, 0, 1.0f},
    Placement{Control::hiddenTarget, "pattern", "", {94, 569, 12, 9}, {}, 0, 0.0f},
    Placement{Control::hiddenTarget, "pattern", "", {130, 569, 12, 9}, {}, 0, 1.0f},
    Placement{Control::menuButton, "", "Hamburger_2frames.png", {765, 5, 15, 15}},
    Placement{Control::display, "", "", {262, 92, 276, 120}},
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

// The row of sixteen step buttons, in the row's own coordinates.
namespace steps
{
inline constexpr int count = 16;
inline constexpr int pitch = 30;
inline constexpr Bounds button{0, 0, 30, 44};
inline constexpr Bounds light{8, 1, 14, 14};
} // namespace steps

// The trigger pad's face, in the pad's own coordinates.
namespace pad
{
inline constexpr Bounds hitArea{11, 6, 93, 44};
}

// The four sound buttons of the selector row, in the row's coordinates; the
// row is 40 high, so the lowest 5 pixels of each 45-pixel button are hidden.
namespace sounds
{
struct Button
{
    std::string_view name;
    int x;
    int width;
};

inline constexpr int height = 45;
inline constexpr int visibleHeight = 40;
inline constexpr std::array<Button, 4> buttons{
    {{"Basic", 0, 77}, {"Bright", 77, 68}, {"Soft", 145, 68}, {"Snap", 213, 77}}};
} // namespace sounds
} // namespace ostinel::layout
