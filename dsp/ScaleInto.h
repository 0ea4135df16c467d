#pragma once

// dest = source x gain, or dest += source x gain when `add` is set: how a
// stage's output enters a sum, in one pass.
namespace ScaleInto
{
template <bool add>
void channel (float* __restrict dest, const float* __restrict source, int n, float gain) noexcept
{
    for (int i = 0; i < n; ++i)
        dest[i] = add ? dest[i] + source[i] * gain : source[i] * gain;
}

inline void channel (float* dest, const float* source, int n, float gain, bool add) noexcept
{
    if (add)
        channel<true> (dest, source, n, gain);
    else
        channel<false> (dest, source, n, gain);
}
} // namespace ScaleInto
