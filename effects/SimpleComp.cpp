#include "effects/SimpleComp.h"

#include <algorithm>
#include <cmath>

namespace chunkware_simple
{
void SimpleComp::process (float& left, float& right) noexcept
{
    const double key = std::max (std::abs (static_cast<double> (left)), std::abs (static_cast<double> (right)));

    // 20 log10 (x) as ln (x) x 20 / ln (10).
    const double keyDb = std::log (key + offset) * 8.685889638065037;
    const double over = std::max (keyDb - threshold, 0.0) + offset;

    run (over, envelope);

    const double reductionDb = (envelope - offset) * (ratio - 1.0);
    // 10^(dB / 20) as exp (dB x ln (10) / 20).
    const double g = std::exp (reductionDb * 0.11512925464970228);

    left = static_cast<float> (left * g);
    right = static_cast<float> (right * g);
}
} // namespace chunkware_simple
