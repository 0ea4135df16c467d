/*
 * One second-order IIR filter section. Each static design turns a frequency, a Q or shelf gain,
 * and a sample rate into coefficients: it goes through angles() for the angular frequency and
 * bandwidth term, then through normalised(), which divides everything by a0 so that process() can
 * leave it out. process() then filters one sample at a time, keeping two past inputs and two past
 * outputs. A default-made section passes its input unchanged.
 */
#pragma once

#include <cmath>
#include <numbers>

// One second-order filter section (direct form I, double precision) with the
// usual analogue-prototype designs. Used to shape the synthetic claps.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double process (double x) noexcept
    {
        // Direct form I: the feedback terms are subtracted because the coefficients keep the signs
        // of the denominator polynomial.
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Clears the history only; the coefficients stay, so one design can filter a new signal
    // without being redesigned.
    void reset() noexcept { x1 = x2 = y1 = y2 = 0; }

    // Resonator with unit gain at its centre frequency.
    static Biquad bandPass (double frequency, double q, double sampleRate)
    {
        const auto [w, alpha] = angles (frequency, q, sampleRate);
        return normalised (alpha, 0, -alpha, 1 + alpha, -2 * std::cos (w), 1 - alpha);
    }

    static Biquad lowPass (double frequency, double q, double sampleRate)
    {
        const auto [w, alpha] = angles (frequency, q, sampleRate);
        const auto c = std::cos (w);
        // At DC the numerator and the denominator both sum to 2(1 - c), so the gain there is
        // exactly 1.
        return normalised ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    static Biquad highPass (double frequency, double q, double sampleRate)
    {
        const auto [w, alpha] = angles (frequency, q, sampleRate);
        const auto c = std::cos (w);
        return normalised ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    static Biquad highShelf (double frequency, double gainDb, double sampleRate)
    {
        // a is the square root of the linear gain: +6 dB gives 10^0.15, about 1.41. The shelf
        // slope is fixed by passing Q = √2/2 to angles().
        const auto a = std::pow (10.0, gainDb / 40);
        const auto [w, alpha] = angles (frequency, std::numbers::sqrt2 / 2, sampleRate);
        const auto c = std::cos (w);
        const auto s = 2 * std::sqrt (a) * alpha;
        return normalised (a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c),
                           a * ((a + 1) + (a - 1) * c - s), (a + 1) - (a - 1) * c + s, 2 * ((a - 1) - (a + 1) * c),
                           (a + 1) - (a - 1) * c - s);
    }

    static Biquad lowShelf (double frequency, double gainDb, double sampleRate)
    {
        const auto a = std::pow (10.0, gainDb / 40);
        const auto [w, alpha] = angles (frequency, std::numbers::sqrt2 / 2, sampleRate);
        const auto c = std::cos (w);
        const auto s = 2 * std::sqrt (a) * alpha;
        return normalised (a * ((a + 1) - (a - 1) * c + s), 2 * a * ((a - 1) - (a + 1) * c),
                           a * ((a + 1) - (a - 1) * c - s), (a + 1) + (a - 1) * c + s, -2 * ((a - 1) + (a + 1) * c),
                           (a + 1) + (a - 1) * c - s);
    }

private:
    struct Angles
    {
        double w, alpha;
    };

    static Angles angles (double frequency, double q, double sampleRate)
    {
        // 1 kHz at 48 kHz gives w = 2π/48, about 0.131 rad; alpha grows as q falls.
        const auto w = 2 * std::numbers::pi * frequency / sampleRate;
        return {w, std::sin (w) / (2 * q)};
    }

    static Biquad normalised (double nb0, double nb1, double nb2, double na0, double na1, double na2)
    {
        Biquad f;
        f.b0 = nb0 / na0;
        f.b1 = nb1 / na0;
        f.b2 = nb2 / na0;
        f.a1 = na1 / na0;
        f.a2 = na2 / na0;
        return f;
    }
};
