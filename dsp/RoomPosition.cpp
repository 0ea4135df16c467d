/*
 * Scales x's offset from 0.5 by k: 1 at spread 0, 0.5 from 0.25 to 0.75, 0.825 at spread 1, less
 * when panned.
 */
#include "dsp/RoomPosition.h"

#include <cmath>

float roomPosition (float x, float spread, float pan) noexcept
{
    float k;

    if (spread > 0.75f)
    {
        k = (spread - 0.75f) * 1.3f + 0.5f;
        if (pan != 0.0f)
            k *= 1.0f - std::abs (pan) * 4.0f * 0.75f * (spread - 0.75f);
    }
    else
    {
        k = spread < 0.25f ? 1.0f - 2.0f * spread : 0.5f;
    }

    return (x - 0.5f) * k + 0.5f;
}
