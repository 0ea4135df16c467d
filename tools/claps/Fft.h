#pragma once

#include <complex>
#include <vector>

// Radix-2 complex FFT for the library measurements (sizes are powers of two).
class Fft
{
public:
    explicit Fft (int order);

    int size() const noexcept { return static_cast<int> (twiddles.size() * 2); }

    // In place; the inverse is scaled by 1/size.
    void forward (std::vector<std::complex<double>>& data) const { transform (data, false); }
    void inverse (std::vector<std::complex<double>>& data) const;

    // The smallest order whose size holds n points.
    static int orderFor (size_t n);

private:
    void transform (std::vector<std::complex<double>>& data, bool inverse) const;

    std::vector<std::complex<double>> twiddles;
    std::vector<int> bitReversed;
};
