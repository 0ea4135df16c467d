#include "dsp/SimpleComp.h"

#include <algorithm>
#include <cmath>

namespace chunkware_simple
{
namespace
{
// 20 / ln (10): decibels per neper of amplitude.
constexpr double dbPerNeper = 8.685889638065037;
} // namespace

void SimpleComp::setThreshold (double dB) noexcept
{
    threshold = dB;
    // A billionth below the threshold's level: far more than the logarithm's
    // rounding, far less than any level that matters.
    quietKey = std::exp (dB / dbPerNeper) * (1.0 - 1e-9);
}

void SimpleComp::process (float& left, float& right) noexcept
{
    const double key = std::max (std::abs (static_cast<double> (left)), std::abs (static_cast<double> (right)));

    // Between claps the key stays under the threshold: the level over it is
    // then exactly zero, as the logarithm would give, at a fraction of its cost.
    const double over =
        key + offset < quietKey ? offset : std::max (std::log (key + offset) * dbPerNeper - threshold, 0.0) + offset;

    run (over, envelope);

    const double reductionDb = (envelope - offset) * (ratio - 1.0);
    // 10^(dB / 20) as exp (dB x ln (10) / 20).
    const double x = reductionDb * 0.11512925464970228;
    // A gain this close to 1 leaves every float sample exactly as it is.
    if (std::abs (x) < 1e-8)
        return;

    const double g = std::exp (x);

    left = static_cast<float> (left * g);
    right = static_cast<float> (right * g);
}
} // namespace chunkware_simple
