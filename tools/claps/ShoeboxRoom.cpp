/*
 * Computes the early sound of a rectangular room by the image method. For each axis, axisImages
 * lists the mirrored coordinates of the source, with how often the path meets the wall at 0 and
 * the wall at the far end. arrivals combines every x, y and z image and drops those over the
 * bounce or delay limit. It weights each remaining image by 1/distance and by one reflection
 * factor per bounce, then returns the list sorted by delay.
 */
#include "ShoeboxRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// One axis of the mirror images: the image coordinate and the number of
// bounces off the wall at 0 and off the wall at `size`.
struct AxisImage
{
    double position;
    int lowBounces, highBounces;
};

// Example with source 2 and size 8: n = 0 gives 2 (direct, 0/0) and -2 (mirrored in the wall at 0,
// low 1). n = 1 mirrored gives -2 + 16 = 14, which is the mirror in the wall at 8 (low 0, high 1).
std::vector<AxisImage> axisImages (double source, double size, int maxBounces)
{
    std::vector<AxisImage> images;
    for (int n = -maxBounces; n <= maxBounces; ++n)
        for (const int mirrored : {0, 1})
        {
            // position = (+-source) + 2 n size; bounces alternate between the walls.
            const auto position = (mirrored != 0 ? -source : source) + 2.0 * n * size;
            const auto low = std::abs (n - mirrored);
            const auto high = std::abs (n);
            // This only prunes images whose own axis already exceeds the limit; the total over all
            // three axes is checked again in arrivals.
            if (low + high <= maxBounces)
                images.push_back ({position, low, high});
        }
    return images;
}
} // namespace

std::vector<ShoeboxRoom::Arrival> ShoeboxRoom::arrivals (Point source, Point mic, int maxBounces,
                                                         double maxDelaySeconds) const
{
    std::vector<Arrival> result;
    const auto xs = axisImages (source.x, length, maxBounces);
    const auto ys = axisImages (source.y, width, maxBounces);
    const auto zs = axisImages (source.z, height, maxBounces);

    for (const auto& x : xs)
        for (const auto& y : ys)
            for (const auto& z : zs)
            {
                // The z axis's high wall is the ceiling, so it counts with the walls and uses
                // wallReflection; only z.lowBounces, the floor at z = 0, uses floorReflection.
                const auto walls = x.lowBounces + x.highBounces + y.lowBounces + y.highBounces + z.highBounces;
                const auto floors = z.lowBounces;
                if (walls + floors > maxBounces)
                    continue;

                // The 0.1 m floor keeps 1/distance finite when an image falls on the microphone:
                // source and mic at the same point give gain 10.
                const auto distance =
                    std::max (0.1, std::hypot (x.position - mic.x, y.position - mic.y, z.position - mic.z));
                const auto delay = distance / speedOfSound;
                if (delay > maxDelaySeconds)
                    continue;

                result.push_back ({delay,
                                   std::pow (wallReflection, walls) * std::pow (floorReflection, floors) / distance,
                                   walls + floors});
            }

    // std::sort is not stable, so arrivals with equal delays may come in any order.
    std::sort (result.begin(), result.end(),
               [] (const Arrival& a, const Arrival& b) { return a.delaySeconds < b.delaySeconds; });
    return result;
}
