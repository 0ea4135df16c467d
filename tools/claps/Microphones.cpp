#include "Microphones.h"

#include "Biquad.h"
#include "FeedbackDelayNetwork.h"
#include "SeededRandom.h"
#include "ShoeboxRoom.h"

#include "samples/RecordingCatalogue.h"

#include <algorithm>
#include <cmath>

namespace
{
using RecordingCatalogue::Mic;

// Output gains that put the loudest claps a few dB below full scale.
constexpr double closeGain = 3.35;
constexpr double roomGain = 6.0;
constexpr double chamberGain = 50.0;

// The room: mirror images up to this many bounces and this many seconds
// after the clap, then the diffuse tail, fed this long after the direct
// sound at this level (the same wherever the clapper stands).
constexpr int maxBounces = 3;
constexpr double earlyReflectionsEnd = 0.09;
constexpr double tailDelay = 0.008;
constexpr double tailSend = 1.5;
constexpr double roomDecayLow = 0.37;

int frames (double seconds) { return static_cast<int> (std::lround (seconds * Microphones::sampleRate)); }

std::vector<double> padded (const std::vector<double>& dry, int numFrames)
{
    std::vector<double> x (static_cast<size_t> (numFrames), 0.0);
    std::copy_n (dry.begin(), std::min (dry.size(), x.size()), x.begin());
    return x;
}

void filter (std::vector<double>& x, Biquad f)
{
    for (auto& v : x)
        v = f.process (v);
}

// One-pole low-pass: air and wall absorption.
void soften (std::vector<double>& x, double frequency)
{
    const auto p = std::exp (-2 * std::numbers::pi * frequency / Microphones::sampleRate);
    double state = 0;
    for (auto& v : x)
        v = state = (1 - p) * v + p * state;
}

// Adds x, delayed and scaled, into target.
void addDelayed (std::vector<double>& target, const std::vector<double>& x, double delaySeconds, double gain)
{
    const auto offset = static_cast<size_t> (std::max (0, frames (delaySeconds)));
    for (size_t i = 0; i + offset < target.size() && i < x.size(); ++i)
        target[i + offset] += gain * x[i];
}

// A raised-cosine fade over the last `seconds`, so a recording ends in silence.
void fadeOut (std::vector<double>& x, double seconds)
{
    const auto length = std::min (x.size(), static_cast<size_t> (frames (seconds)));
    const auto start = x.size() - length;
    for (size_t i = 0; i < length; ++i)
        x[start + i] *=
            0.5 * (1 + std::cos (std::numbers::pi * static_cast<double> (i) / static_cast<double> (length)));
}

// Gains for the lines of a network: random signs and sizes of similar energy.
std::vector<double> lineGains (SeededRandom& random, size_t n)
{
    std::vector<double> g (n);
    for (auto& v : g)
        v = (random.uniform() < 0.5 ? -1 : 1) * random.uniform (0.5, 1.0) / std::sqrt (static_cast<double> (n));
    return g;
}

std::vector<int> delayFrames (std::initializer_list<double> milliseconds)
{
    std::vector<int> result;
    for (const auto ms : milliseconds)
        result.push_back (frames (ms / 1000) | 1); // odd lengths avoid common factors
    return result;
}

juce::AudioBuffer<float> toBuffer (const std::vector<double>& left, const std::vector<double>* right, double gain)
{
    juce::AudioBuffer<float> buffer (right != nullptr ? 2 : 1, static_cast<int> (left.size()));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, static_cast<float> (gain * left[static_cast<size_t> (i)]));
        if (right != nullptr)
            buffer.setSample (1, i, static_cast<float> (gain * (*right)[static_cast<size_t> (i)]));
    }
    return buffer;
}

juce::AudioBuffer<float> condenser (const std::vector<double>& dry)
{
    auto x = padded (dry, frames (Microphones::lengthOf (Mic::condenser)));
    filter (x, Biquad::highPass (40, 0.7, Microphones::sampleRate));
    filter (x, Biquad::highShelf (7000, 2.5, Microphones::sampleRate));
    filter (x, Biquad::lowPass (22000, 0.7, Microphones::sampleRate));
    return toBuffer (x, nullptr, closeGain);
}

juce::AudioBuffer<float> ribbon (const std::vector<double>& dry)
{
    auto x = padded (dry, frames (Microphones::lengthOf (Mic::ribbon)));
    filter (x, Biquad::highPass (30, 0.7, Microphones::sampleRate));
    filter (x, Biquad::lowShelf (250, 2.5, Microphones::sampleRate));
    filter (x, Biquad::highShelf (2500, -3.0, Microphones::sampleRate));
    filter (x, Biquad::lowPass (7000, 0.55, Microphones::sampleRate));
    filter (x, Biquad::lowPass (12000, 0.7, Microphones::sampleRate));
    return toBuffer (x, nullptr, closeGain * 1.15);
}

juce::AudioBuffer<float> room (const std::vector<double>& dry, std::uint32_t placementSeed)
{
    const auto numFrames = frames (Microphones::lengthOf (Mic::room));
    SeededRandom random{placementSeed, 0x5eedu};

    // A room of 8 x 6 x 3 m; the spaced pair (0.6 m apart, 1.6 m high) faces
    // the clapper, who stands about 3.5 m away, a little to one side.
    const ShoeboxRoom shoebox;
    const auto distance = random.uniform (3.3, 3.7);
    const auto side = random.uniform (-1.0, 1.0);
    const ShoeboxRoom::Point source{4.0 + 0.8 * side, 1.2 + distance, random.uniform (1.2, 1.5)};
    const ShoeboxRoom::Point mics[]{{3.7, 1.2, 1.6}, {4.3, 1.2, 1.6}};

    // The clap's first 30 ms hold all of it that matters to the room.
    const auto clap = padded (dry, std::min (static_cast<int> (dry.size()), frames (0.030)));

    // The direct sound and the early reflections, mirror image by mirror
    // image: each bounce takes some of the top end (soft furnishings,
    // plaster), so the arrivals are summed per bounce count and softened
    // the more the more often they bounced.
    std::vector<std::vector<double>> channels;
    for (const auto& mic : mics)
    {
        std::vector<std::vector<double>> byBounces;
        for (const auto& arrival : shoebox.arrivals (source, mic, maxBounces, earlyReflectionsEnd))
        {
            const auto b = static_cast<size_t> (arrival.bounces);
            if (byBounces.size() <= b)
                byBounces.resize (b + 1, std::vector<double> (static_cast<size_t> (numFrames), 0.0));
            addDelayed (byBounces[b], clap, arrival.delaySeconds, arrival.gain);
        }

        std::vector<double> sum (static_cast<size_t> (numFrames), 0.0);
        for (size_t b = 0; b < byBounces.size(); ++b)
        {
            if (b > 0)
                soften (byBounces[b], 20000.0 / (1.0 + 0.25 * static_cast<double> (b)));
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += byBounces[b][i];
        }
        channels.push_back (std::move (sum));
    }
    auto& left = channels[0];
    auto& right = channels[1];

    // The late, diffuse tail grows out of the reflections.
    FeedbackDelayNetwork::Settings settings;
    settings.delays = delayFrames ({9.7, 11.3, 13.1, 14.9, 17.3, 19.7, 23.1, 27.7});
    settings.decayLow = roomDecayLow;
    settings.decayHigh = 0.34;
    settings.sampleRate = Microphones::sampleRate;
    FeedbackDelayNetwork tail (settings);
    tail.setInputGains (lineGains (random, settings.delays.size()));
    SeededRandom roomOutputs{0x7a11u}; // the mics stay where they are
    tail.setOutputGains (lineGains (roomOutputs, settings.delays.size()),
                         lineGains (roomOutputs, settings.delays.size()));

    std::vector<double> send (left.size(), 0.0), tailLeft (left.size()), tailRight (left.size());
    addDelayed (send, clap, distance / ShoeboxRoom::speedOfSound + tailDelay, tailSend);
    soften (send, 9000);
    tail.process (send.data(), tailLeft.data(), tailRight.data(), numFrames);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] += tailLeft[i];
        right[i] += tailRight[i];
    }

    soften (left, 14000);
    soften (right, 14000);
    fadeOut (left, 0.06);
    fadeOut (right, 0.06);
    return toBuffer (left, &right, roomGain);
}

// Schroeder all-pass: spreads each arrival into many without colouring.
void diffuse (std::vector<double>& x, double milliseconds, double g)
{
    const auto d = static_cast<size_t> (frames (milliseconds / 1000));
    std::vector<double> in (d, 0.0), out (d, 0.0);
    size_t p = 0;
    for (auto& v : x)
    {
        const auto y = -g * v + in[p] + g * out[p];
        in[p] = v;
        out[p] = y;
        v = y;
        p = (p + 1) % d;
    }
}

juce::AudioBuffer<float> chamber (const std::vector<double>& dry, std::uint32_t placementSeed)
{
    const auto numFrames = frames (Microphones::lengthOf (Mic::echo));
    SeededRandom random{placementSeed, 0xec40u};

    // The send: the clap through the chamber's loudspeaker, after a pre-delay.
    auto send = std::vector<double> (static_cast<size_t> (numFrames), 0.0);
    addDelayed (send, dry, random.uniform (0.016, 0.022), 1.0);
    filter (send, Biquad::highPass (160, 0.7, Microphones::sampleRate));
    filter (send, Biquad::lowPass (9000, 0.7, Microphones::sampleRate));
    for (const auto ms : {1.31, 2.93, 4.71, 6.07})
        diffuse (send, ms, 0.6);

    FeedbackDelayNetwork::Settings settings;
    settings.delays =
        delayFrames ({23.3, 26.9, 29.9, 32.3, 35.9, 38.3, 41.9, 44.3, 47.9, 51.1, 54.7, 58.1, 62.3, 66.7, 71.9, 78.1});
    settings.decayLow = 2.9;
    settings.decayHigh = 0.6;
    settings.sampleRate = Microphones::sampleRate;
    FeedbackDelayNetwork reverb (settings);
    reverb.setInputGains (lineGains (random, settings.delays.size()));
    SeededRandom chamberOutputs{0xc4a3u};
    reverb.setOutputGains (lineGains (chamberOutputs, settings.delays.size()),
                           lineGains (chamberOutputs, settings.delays.size()));

    std::vector<double> left (send.size()), right (send.size());
    reverb.process (send.data(), left.data(), right.data(), numFrames);
    fadeOut (left, 0.2);
    fadeOut (right, 0.2);
    return toBuffer (left, &right, chamberGain);
}
} // namespace

namespace Microphones
{
double lengthOf (int mic) noexcept
{
    switch (mic)
    {
    case Mic::room:
        return 0.6;
    case Mic::echo:
        return 3.0;
    default:
        return 0.12;
    }
}

juce::AudioBuffer<float> record (int mic, const std::vector<double>& dry, std::uint32_t placementSeed)
{
    switch (mic)
    {
    case Mic::ribbon:
        return ribbon (dry);
    case Mic::condenser:
        return condenser (dry);
    case Mic::room:
        return room (dry, placementSeed);
    default:
        return chamber (dry, placementSeed);
    }
}
} // namespace Microphones
