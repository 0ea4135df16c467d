#pragma once

#include <vector>

// The one-dimensional space a knob drag moves through: the normalised range
// 0…1 stretched by one zone of `zoneWidth` at each detent, so that the value
// stays on a detent while the drag crosses its zone. With n detents the space
// runs from 0 to 1 + n × zoneWidth. Detents are normalised and sorted ascending.
namespace DetentDragSpace
{
// Where a value sits in the space; a value exactly on a detent starts in the
// middle of its zone.
double fromValue (double value, const std::vector<double>& detents, double zoneWidth);

// The value at a position in the space.
double toValue (double position, const std::vector<double>& detents, double zoneWidth);

// The end of the space: 1 + n × zoneWidth.
double length (const std::vector<double>& detents, double zoneWidth);
} // namespace DetentDragSpace
