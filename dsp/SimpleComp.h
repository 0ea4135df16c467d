#pragma once

#include "dsp/AttRelEnvelope.h"

namespace chunkware_simple
{
// A feed-forward, stereo-linked compressor working in decibels: the louder
// channel drives one attack/release envelope of the level above threshold,
// and both channels get the same gain reduction.
class SimpleComp : public AttRelEnvelope
{
public:
    // Keeps logarithms finite on silence and the envelope off exactly zero.
    static constexpr double offset = 1e-25;

    SimpleComp() = default;

    virtual void setThreshold (double dB) noexcept;
    // Output dB per input dB above threshold (1/4 is 4:1).
    virtual void setRatio (double r) noexcept { ratio = r; }
    virtual double getThreshold() const noexcept { return threshold; }
    virtual double getRatio() const noexcept { return ratio; }
    virtual void resetState() noexcept { envelope = offset; }

    // Level over threshold the envelope holds, in dB.
    double getEnvelope() const noexcept { return envelope - offset; }
    // With the envelope back at the offset, silent frames pass unchanged.
    bool isAtRest() const noexcept { return envelope == offset; }

    // Compresses one frame in place.
    void process (float& left, float& right) noexcept;

private:
    double threshold = 0.0;
    double ratio = 1.0;
    double envelope = offset;
    // A key below this level is certainly under the threshold, whatever the
    // rounding of the logarithm, so its level need not be computed.
    double quietKey = 1.0 - 1e-9;
};
} // namespace chunkware_simple
