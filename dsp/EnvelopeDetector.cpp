#include "dsp/EnvelopeDetector.h"

#include <cmath>

namespace chunkware_simple
{
EnvelopeDetector::EnvelopeDetector (double timeConstantMs, double rate) noexcept
    : sampleRate (rate)
    , timeConstant (timeConstantMs)
    , coefficient (coefficientFor (timeConstantMs, rate))
{
}

void EnvelopeDetector::setTimeConstant (double ms) noexcept
{
    timeConstant = ms;
    updateCoefficient();
}

void EnvelopeDetector::setSampleRate (double hz) noexcept
{
    sampleRate = hz;
    updateCoefficient();
}

void EnvelopeDetector::updateCoefficient() noexcept { coefficient = coefficientFor (timeConstant, sampleRate); }

double EnvelopeDetector::coefficientFor (double timeConstantMs, double rate) noexcept
{
    // Without a positive time constant and rate there is nothing to smooth:
    // follow the input at once instead of dividing by zero (a negative
    // product would give a coefficient above 1 and a diverging state).
    const double product = timeConstantMs * rate;
    return product > 0.0 ? std::exp (-1000.0 / product) : 0.0;
}
} // namespace chunkware_simple
