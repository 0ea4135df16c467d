/*
 * Computes a radix-2 FFT of size 2^order. The constructor precomputes the twiddle factors
 * e^(-2πik/n) for k < n/2 and a bit-reversal permutation. transform then permutes the data and
 * runs butterfly stages of doubling length in place. The inverse reuses it with conjugated
 * twiddles and divides by n.
 */
#include "Fft.h"

#include <numbers>

Fft::Fft (int order)
{
    const auto n = size_t{1} << order;
    twiddles.resize (n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        twiddles[i] = std::polar (1.0, -2 * std::numbers::pi * static_cast<double> (i) / static_cast<double> (n));

    bitReversed.resize (n);
    for (size_t i = 0; i < n; ++i)
    {
        size_t r = 0;
        for (int b = 0; b < order; ++b)
            r |= ((i >> b) & 1) << (order - 1 - b);
        bitReversed[i] = static_cast<int> (r);
    }
}

int Fft::orderFor (size_t n)
{
    int order = 0;
    // orderFor(5) is 3 (8 points), and both 0 and 1 give order 0.
    while ((size_t{1} << order) < n)
        ++order;
    return order;
}

void Fft::inverse (std::vector<std::complex<double>>& data) const
{
    transform (data, true);
    const auto scale = 1.0 / static_cast<double> (data.size());
    for (auto& x : data)
        x *= scale;
}

void Fft::transform (std::vector<std::complex<double>>& data, bool inverse) const
{
    const auto n = bitReversed.size();
    // Shorter input is padded with zeros, and longer input is cut to the transform size.
    data.resize (n);

    for (size_t i = 0; i < n; ++i)
        if (const auto j = static_cast<size_t> (bitReversed[i]); i < j)
            std::swap (data[i], data[j]);

    for (size_t length = 2; length <= n; length *= 2)
    {
        // A stage of length L uses every (n / L)-th twiddle.
        const auto step = n / length;
        for (size_t start = 0; start < n; start += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto w = inverse ? std::conj (twiddles[k * step]) : twiddles[k * step];
                const auto a = data[start + k];
                const auto b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
            }
    }
}
