#pragma once

#include "dsp/EnvelopeDetector.h"

namespace chunkware_simple
{
// A pair of one-pole detectors: the attack one follows rising input, the
// release one falling input.
class AttRelEnvelope
{
public:
    AttRelEnvelope (double attackMs = 10.0, double releaseMs = 100.0) noexcept;
    virtual ~AttRelEnvelope() = default;

    virtual void setAttack (double ms) noexcept { attack.setTimeConstant (ms); }
    virtual double getAttack() const noexcept { return attack.getTimeConstant(); }
    virtual void setRelease (double ms) noexcept { release.setTimeConstant (ms); }
    virtual double getRelease() const noexcept { return release.getTimeConstant(); }
    virtual void setSampleRate (double hz) noexcept;
    virtual double getSampleRate() const noexcept { return attack.getSampleRate(); }

    double getAttackCoefficient() const noexcept { return attack.getCoefficient(); }
    double getReleaseCoefficient() const noexcept { return release.getCoefficient(); }

    // One step of the state s toward the input x.
    void run (double x, double& s) const noexcept
    {
        if (x > s)
            attack.run (x, s);
        else
            release.run (x, s);
    }

private:
    EnvelopeDetector attack;
    EnvelopeDetector release;
};
} // namespace chunkware_simple
