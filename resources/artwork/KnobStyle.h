#pragma once

// Geometry of the knobs inside their frames, in logical pixels. The knob
// images and the scales printed around them on the background both use it,
// and so does the test that finds the pointer in the frames.

#include <numbers>

namespace ostinel::artwork::knobs
{
struct Geometry
{
    float centreX;
    float centreY;
    float body;       // radius of the knurled skirt
    float cap;        // radius of the top cap
    float scaleInner; // scale marks on the background run between these radii
    float scaleOuter;
};

inline constexpr Geometry big{32.5f, 31.0f, 22.0f, 15.0f, 25.0f, 28.5f};
inline constexpr Geometry mid{25.0f, 24.0f, 17.0f, 11.5f, 19.5f, 22.5f};
inline constexpr Geometry clapper{55.0f, 53.0f, 37.0f, 26.0f, 41.0f, 45.5f};

// The pointer sweeps 300 degrees: the minimum at lower left, the maximum at
// lower right. Angles are clockwise from twelve o'clock, in radians.
inline constexpr double sweep = 300.0 * std::numbers::pi / 180.0;
inline constexpr double startAngle = -sweep / 2.0;

constexpr double pointerAngle (double normalisedValue) { return startAngle + sweep * normalisedValue; }

// Frames of the 127-frame strips map evenly onto the sweep.
inline constexpr int frames = 127;
constexpr double frameAngle (int frame) { return pointerAngle (frame / static_cast<double> (frames - 1)); }

// The clappers knob points at the numbers of the ring around it: one to
// eight clappers from 152.3 to 27.7 degrees counter-clockwise from three
// o'clock, in seven equal steps.
constexpr double clapperAngle (int clappersMinusOne)
{
    const auto fromThreeOClock = 2.6582685 - clappersMinusOne * 0.3107067;
    return std::numbers::pi / 2.0 - fromThreeOClock;
}
} // namespace ostinel::artwork::knobs
