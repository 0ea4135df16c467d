/*
 * Gives the two detectors their time constants and one sample rate, which getSampleRate reads from
 * attack alone.
 */
#include "dsp/AttRelEnvelope.h"

namespace chunkware_simple
{
AttRelEnvelope::AttRelEnvelope (double attackMs, double releaseMs) noexcept
    : attack (attackMs)
    , release (releaseMs)
{
}

void AttRelEnvelope::setSampleRate (double hz) noexcept
{
    attack.setSampleRate (hz);
    release.setSampleRate (hz);
}
} // namespace chunkware_simple
