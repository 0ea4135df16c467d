#include "HandClap.h"

#include "Biquad.h"
#include "SeededRandom.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// The hand configuration of each group: centre and spread of the cavity
// resonance, its damping, and the balance of the parts.
struct Configuration
{
    double frequency;                 // Hz
    double spread;                    // fraction either side of the centre
    double qLow, qHigh;               // cavity Q range
    double plateRatio;                // second mode relative to the cavity
    double pulseWidth;                // seconds at a medium clap
    double click, jet;                // energy shares at a medium clap
    double gapLow, gapHigh;           // seconds between contacts
    double jetDecayLow, jetDecayHigh; // seconds
    double turbulenceLow = 0.5, turbulenceHigh = 0.7;
};

Configuration configurationOf (int group)
{
    switch (group)
    {
    case 1: // Bright: flat hands, fingers across the palm
        return {1800, 0.12, 4.0, 6.5, 2.3, 0.9e-4, 0.26, 0.20, 0.2e-3, 1.2e-3, 0.8e-3, 2.5e-3, 0.6, 0.8};
    case 2: // Soft: cupped hands, a large pocket that rings low and dull
        return {720, 0.13, 7.0, 11.0, 1.9, 2.6e-4, 0.12, 0.10, 0.5e-3, 2.5e-3, 2.0e-3, 4.5e-3};
    case 3: // Snap: a finger struck against the thumb's base
        return {2900, 0.11, 2.5, 4.5, 1.7, 6.0e-5, 0.30, 0.14, 0.1e-3, 0.9e-3, 0.3e-3, 1.0e-3, 0.55, 0.75};
    case 4: // claps sent to the echo chamber: all hand shapes
        return {1150, 0.30, 4.0, 9.0, 2.1, 1.7e-4, 0.20, 0.15, 0.3e-3, 1.8e-3, 1.5e-3, 3.5e-3};
    default: // Basic: palms meeting slightly offset
        return {1200, 0.13, 5.0, 8.0, 2.1, 1.7e-4, 0.20, 0.15, 0.3e-3, 1.8e-3, 1.5e-3, 3.5e-3};
    }
}

// Level of each layer in dB: at least 4 dB apart so the take-to-take spread
// never blurs two layers.
double layerGainDb (int layer) { return -19.0 + 4.6 * (layer - 1); }

// A derivative-of-Gaussian pulse (peak 1): the pressure of a short impact.
double pulse (double t, double width)
{
    const auto x = t / width;
    return -x * std::exp (0.5 - 0.5 * x * x);
}

double energy (const std::vector<double>& x) { return std::inner_product (x.begin(), x.end(), x.begin(), 0.0); }

void addScaled (std::vector<double>& target, const std::vector<double>& part, double share)
{
    const auto e = energy (part);
    if (e <= 0)
        return;

    const auto gain = std::sqrt (share / e);
    for (size_t i = 0; i < target.size(); ++i)
        target[i] += gain * part[i];
}
} // namespace

HandClap HandClap::draw (std::uint32_t seed, int group, int layer, int take)
{
    const auto config = configurationOf (group);
    const auto hardness = (layer - 1) / 4.0; // 0 for V1, 1 for V5

    SeededRandom layerRandom{seed, 0x1a7e5u, static_cast<std::uint32_t> (group), static_cast<std::uint32_t> (layer)};
    SeededRandom random{seed, static_cast<std::uint32_t> (group), static_cast<std::uint32_t> (layer),
                        static_cast<std::uint32_t> (take)};
    const int numTakes = group == 4 ? 5 : 13;

    // Each property of a take is drawn from a ladder shared by the takes of
    // its layer (one rung each, in shuffled order): the takes of a layer cover
    // the whole range, and every layer has the same spread, so layers differ
    // by their hardness rather than by chance.
    const auto rung = [&] (double low, double high)
    {
        std::vector<int> ladder (static_cast<size_t> (numTakes));
        std::iota (ladder.begin(), ladder.end(), 0);
        for (auto i = ladder.size(); i > 1; --i)
            std::swap (ladder[i - 1], ladder[static_cast<size_t> (layerRandom.uniform() * static_cast<double> (i))]);

        const auto position =
            (ladder[static_cast<size_t> (take - 1) % ladder.size()] + random.uniform (0.2, 0.8)) / numTakes;
        return low + (high - low) * position;
    };

    HandClap clap;
    clap.cavityFrequency = config.frequency * (1 + config.spread * rung (-1, 1)) * (0.97 + 0.06 * hardness);
    clap.cavityQ = rung (config.qLow, config.qHigh);
    clap.plateFrequency = clap.cavityFrequency * config.plateRatio * rung (0.85, 1.15);
    clap.plateQ = rung (2.5, 5.0);
    clap.plateShare = rung (0.08, 0.35);
    clap.turbulence = rung (config.turbulenceLow, config.turbulenceHigh);

    // Harder claps: sharper pulses, more impact and more air, higher in pitch.
    const auto sharpness = (1.6 - 0.9 * hardness) * rung (0.85, 1.15);
    const auto loudness = 0.5 + 1.0 * hardness;
    clap.clickShare = config.click * loudness * rung (0.85, 1.15);
    clap.jetShare = config.jet * loudness * rung (0.8, 1.2);
    clap.ringShare = std::max (0.2, 1.0 - clap.clickShare - clap.jetShare);
    const auto total = clap.ringShare + clap.clickShare + clap.jetShare;
    clap.ringShare /= total;
    clap.clickShare /= total;
    clap.jetShare /= total;

    clap.jetFrequency = rung (3000, 3800) * (0.75 + 0.5 * hardness) * (group == 2 ? 0.6 : 1.0);
    clap.jetDecay = rung (config.jetDecayLow, config.jetDecayHigh);
    clap.brightnessDb = -8.0 + 11.0 * hardness + rung (-0.5, 0.5);

    // Finger snaps are quieter than claps.
    const auto groupGainDb = group == 3 ? -3.0 : 0.0;
    clap.level = std::pow (10.0, (layerGainDb (layer) + groupGainDb + rung (-1.0, 1.0)) / 20);

    // Two to four contacts; one of them (not always the first) is the main hit.
    const auto numContacts = 2 + static_cast<int> (random.uniform() * 3);
    const auto main = static_cast<int> (random.uniform() * numContacts);
    double time = 0;
    for (int i = 0; i < numContacts; ++i)
    {
        clap.contacts.push_back ({time, i == main ? 1.0 : random.uniform (0.25, 0.8),
                                  config.pulseWidth * sharpness * random.uniform (0.9, 1.1)});
        time += random.uniform (config.gapLow, config.gapHigh);
    }

    clap.noiseSeed = random.next();
    return clap;
}

std::vector<double> HandClap::render (int numFrames, double onset, double sampleRate) const
{
    const auto frames = static_cast<size_t> (numFrames);

    // The pulse train.
    std::vector<double> click (frames, 0.0);
    for (const auto& contact : contacts)
    {
        const auto centre = onset + contact.time + 3 * contact.width;
        const auto first = std::max (0, static_cast<int> ((centre - 8 * contact.width) * sampleRate));
        const auto last = std::min (numFrames, static_cast<int> ((centre + 8 * contact.width) * sampleRate) + 1);
        for (int i = first; i < last; ++i)
            click[static_cast<size_t> (i)] += contact.amplitude * pulse (i / sampleRate - centre, contact.width);
    }

    // Air escaping from between the palms: noise with a fast decay.
    SeededRandom random{noiseSeed};
    std::vector<double> air (frames, 0.0);
    const auto airStart = onset + (contacts.empty() ? 0.0 : contacts.back().time * 0.5);
    for (size_t i = 0; i < frames; ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate - airStart;
        const auto envelope = t < 0 ? 0.0 : (1 - std::exp (-t / 2e-4)) * std::exp (-t / jetDecay);
        air[i] = random.normal() * envelope;
    }

    // The air pocket and the second mode, struck by the pulses and the air.
    const auto resonate = [&] (const std::vector<double>& excitation)
    {
        auto cavity = Biquad::bandPass (cavityFrequency, cavityQ, sampleRate);
        auto second = Biquad::bandPass (plateFrequency, plateQ, sampleRate);
        std::vector<double> ring (frames), plate (frames), modes (frames, 0.0);
        for (size_t i = 0; i < frames; ++i)
        {
            ring[i] = cavity.process (excitation[i]);
            plate[i] = second.process (excitation[i]);
        }
        addScaled (modes, ring, 1 - plateShare);
        addScaled (modes, plate, plateShare);
        return modes;
    };

    std::vector<double> modes (frames, 0.0);
    addScaled (modes, resonate (click), 1 - turbulence);
    addScaled (modes, resonate (air), turbulence);

    // The air burst heard directly, band-limited.
    auto band = Biquad::bandPass (jetFrequency, 0.8, sampleRate);
    std::vector<double> jet (frames);
    for (size_t i = 0; i < frames; ++i)
        jet[i] = band.process (air[i]);

    std::vector<double> out (frames, 0.0);
    addScaled (out, modes, ringShare);
    addScaled (out, click, clickShare);
    addScaled (out, jet, jetShare);

    // Hands radiate next to nothing below a hundred hertz.
    auto lowCut = Biquad::highPass (100, 0.7, sampleRate);
    for (auto& x : out)
        x = lowCut.process (x);

    // The level applies before the hardness shelf, whose extra top end then
    // adds to the loudness of harder claps instead of taking from their body.
    const auto e = energy (out);
    auto hardnessShelf = Biquad::highShelf (3000, brightnessDb, sampleRate);
    for (auto& x : out)
        x = hardnessShelf.process (e > 0 ? x * level / std::sqrt (e) : 0.0);

    return out;
}
