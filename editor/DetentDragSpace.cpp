/*
 * Maps knob values to and from a drag space in which each detent owns an extra zone of zoneWidth.
 */
#include "editor/DetentDragSpace.h"

namespace DetentDragSpace
{
double fromValue (double value, const std::vector<double>& detents, double zoneWidth)
{
    double position = value;
    for (const double detent : detents)
    {
        if (value < detent)
            break;
        // With detents {0.5} and a zone of 0.2, value 0.7 maps to 0.9, and value 0.5 maps to 0.6,
        // the middle of its zone.
        position += value == detent ? zoneWidth / 2.0 : zoneWidth;
    }
    return position;
}

double toValue (double position, const std::vector<double>& detents, double zoneWidth)
{
    double passed = 0.0;
    for (const double detent : detents)
    {
        if (position < detent + passed)
            return position - passed;
        // Positions inside a detent's zone, bounds included, return that detent. Beyond it, the
        // zones crossed so far are subtracted: 0.9 gives 0.9 − 0.2 = 0.7.
        if (position <= detent + passed + zoneWidth)
            return detent;
        passed += zoneWidth;
    }
    return position - passed;
}

double length (const std::vector<double>& detents, double zoneWidth)
{
    return 1.0 + static_cast<double> (detents.size()) * zoneWidth;
}
} // namespace DetentDragSpace
