#pragma once

#include <vector>

// The early sound of a rectangular room by mirror images: every image of the
// source in the walls, floor and ceiling up to a number of reflections
// arrives at the microphone after its path length, weaker by 1/distance and
// by the walls' reflection factor once per bounce.
struct ShoeboxRoom
{
    struct Point
    {
        double x = 0, y = 0, z = 0;
    };

    struct Arrival
    {
        double delaySeconds = 0; // path length over the speed of sound
        double gain = 0;         // pressure relative to the source at 1 m
        int bounces = 0;         // 0 for the direct sound
    };

    double length = 8, width = 6, height = 3; // metres
    double wallReflection = 0.75;             // pressure factor per bounce, walls and ceiling
    double floorReflection = 0.8;

    static constexpr double speedOfSound = 343.0;

    // Arrivals at `mic` from `source` (both inside the room) with at most
    // maxBounces reflections and no later than maxDelaySeconds, sorted by delay.
    std::vector<Arrival> arrivals (Point source, Point mic, int maxBounces, double maxDelaySeconds) const;
};
