#pragma once

// The normalised default value of every parameter the panel shows, for the
// picture of a freshly opened panel. A test checks them against the
// plug-in's parameters.

#include <array>
#include <string_view>

namespace ostinel::artwork
{
struct DefaultValue
{
    std::string_view parameterId;
    double normalised;
};

inline constexpr std::array<DefaultValue, 19> panelDefaults{{
    {"close_mic_balance", 0.0},
    {"ambience_level", 0.5},
    {"slop", 0.3},
    {"spread", 0.75},
    {"clappers", 3.0 / 7.0},
    {"sound", 0.0},
    {"auto_rhythm", 1.0},
    {"auto_velocity", 1.0 / 1.5},
    {"tilt", 0.5},
    {"echo_level", 0.0},
    {"pitch", 0.5},
    {"volume", 0.7},
    {"mid_gain", 0.0},
    {"slide", 0.5},
    {"comp", 0.33},
    {"pan", 0.5},
    {"pattern", 0.0},
    {"accent", 0.5},
    {"decay", 1.0},
}};

// Default levels of the sixteen steps of pattern A: claps on beats two and four.
inline constexpr std::array<int, 16> defaultSteps{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};

constexpr double defaultValueOf (std::string_view parameterId)
{
    for (const auto& d : panelDefaults)
        if (d.parameterId == parameterId)
            return d.normalised;
    return 0.0;
}
} // namespace ostinel::artwork
