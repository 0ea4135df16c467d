#pragma once

// The images the editor draws: names as compiled into the plug-in, pixel sizes
// and frame counts. Film strips stack their frames top to bottom; every image
// is drawn at double resolution and shown at half size.

#include <array>
#include <string_view>

namespace ostinel::artwork
{
struct ImageFormat
{
    std::string_view name;
    int width;
    int height;
    int frames;

    constexpr int frameHeight() const { return height / frames; }
};

inline constexpr std::array<ImageFormat, 28> images{{
    {"BG_x2.png", 1600, 1300, 1},
    {"BigKnob_x2.png", 130, 19050, 127},
    {"MidKnob_x2.png", 100, 15240, 127},
    {"Clapper_x2.png", 220, 1840, 8},
    {"Hamburger_2frames.png", 30, 60, 2},
    {"horiz_switch.png", 121, 192, 2},
    {"on_button.png", 58, 168, 2},
    {"acc_switch.png", 105, 435, 3},
    {"display_shine.png", 576, 264, 1},
    {"step_button.png", 60, 176, 2},
    {"LED.png", 28, 140, 5},
    {"Trig_Unlit.png", 228, 124, 1},
    {"Trig_Lit.png", 228, 124, 1},
    {"Trigger_alpha.png", 228, 248, 2},
    {"basic.png", 154, 180, 2},
    {"snap.png", 154, 180, 2},
    {"bright.png", 136, 180, 2},
    {"soft.png", 136, 180, 2},
    {"basic_unlit.png", 154, 90, 1},
    {"snap_unlit.png", 154, 90, 1},
    {"basic_lit.png", 154, 90, 1},
    {"snap_lit.png", 154, 90, 1},
    {"bright_unlit.png", 136, 90, 1},
    {"soft_unlit.png", 136, 90, 1},
    {"bright_lit.png", 136, 90, 1},
    {"soft_lit.png", 136, 90, 1},
    {"preset_previous.png", 48, 104, 2},
    {"preset_next.png", 48, 104, 2},
}};

constexpr const ImageFormat* findImage (std::string_view name)
{
    for (const auto& image : images)
        if (image.name == name)
            return &image;
    return nullptr;
}

// The frames of a named image; 1 for a name the table does not hold.
constexpr int frameCount (std::string_view name)
{
    const auto* image = findImage (name);
    return image != nullptr ? image->frames : 1;
}
} // namespace ostinel::artwork
