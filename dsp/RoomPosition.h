#pragma once

// The stereo position of a clapper's room and echo signals, derived from its
// close position x. The room image is half as wide as the close image for
// spreads from 0.25 to 0.75 and widens toward 0.825 of it at spread 1 (less
// when the crowd is panned).
float roomPosition (float x, float spread, float pan) noexcept;
