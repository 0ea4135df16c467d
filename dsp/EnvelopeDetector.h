#pragma once

namespace chunkware_simple
{
// A one-pole smoother with a time constant: each step moves the state
// toward the input by a fixed fraction.
class EnvelopeDetector
{
public:
    explicit EnvelopeDetector (double timeConstantMs = 1.0, double sampleRate = 44100.0) noexcept;
    virtual ~EnvelopeDetector() = default;

    virtual void setTimeConstant (double ms) noexcept;
    virtual double getTimeConstant() const noexcept { return timeConstant; }
    virtual void setSampleRate (double hz) noexcept;
    virtual double getSampleRate() const noexcept { return sampleRate; }

    double getCoefficient() const noexcept { return coefficient; }

    // One step of the smoother on the state s toward the input x.
    void run (double x, double& s) const noexcept { s = x + coefficient * (s - x); }

protected:
    virtual void updateCoefficient() noexcept;

    double sampleRate;
    double timeConstant;
    double coefficient = 0.0;

private:
    static double coefficientFor (double timeConstantMs, double sampleRate) noexcept;
};
} // namespace chunkware_simple
