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
    double jetCentre;                 // Hz at a medium clap
    double push;                      // energy share of the air pushed out
    double pushWidth;                 // seconds, how long the palms take to close the last gap
    double shelfDb;                   // top end above 3 kHz at the softest layer
    double shelfSlope = 4;            // dB more top end from the softest to the hardest layer
    double turbulenceLow = 0.5, turbulenceHigh = 0.7;
};

Configuration configurationOf (int group)
{
    switch (group)
    {
    case 1: // Bright: flat hands, fingers across the palm
        return {.frequency = 2100,
                .spread = 0.10,
                .qLow = 4.0,
                .qHigh = 6.5,
                .plateRatio = 2.3,
                .pulseWidth = 1.2e-4,
                .click = 0.22,
                .jet = 0.12,
                .gapLow = 0.2e-3,
                .gapHigh = 1.2e-3,
                .jetDecayLow = 0.8e-3,
                .jetDecayHigh = 2.5e-3,
                .jetCentre = 3000,
                .push = 0.012,
                .pushWidth = 0.5e-3,
                .shelfDb = -8,
                .turbulenceLow = 0.6,
                .turbulenceHigh = 0.8};
    case 2: // Soft: cupped hands, a large pocket that rings low and dull
        return {.frequency = 780,
                .spread = 0.10,
                .qLow = 4.0,
                .qHigh = 6.0,
                .plateRatio = 1.9,
                .pulseWidth = 1.0e-4,
                .click = 0.46,
                .jet = 0.14,
                .gapLow = 0.3e-3,
                .gapHigh = 1.5e-3,
                .jetDecayLow = 1.2e-3,
                .jetDecayHigh = 2.5e-3,
                .jetCentre = 2600,
                .push = 0.05,
                .pushWidth = 1.0e-3,
                .shelfDb = -8.5,
                .shelfSlope = 1.5};
    case 3: // Snap: a finger struck against the thumb's base
        return {.frequency = 3300,
                .spread = 0.10,
                .qLow = 2.5,
                .qHigh = 4.5,
                .plateRatio = 1.4,
                .pulseWidth = 8.0e-5,
                .click = 0.16,
                .jet = 0.08,
                .gapLow = 0.1e-3,
                .gapHigh = 0.9e-3,
                .jetDecayLow = 0.3e-3,
                .jetDecayHigh = 1.0e-3,
                .jetCentre = 2800,
                .push = 0.005,
                .pushWidth = 0.35e-3,
                .shelfDb = -13.5,
                .turbulenceLow = 0.55,
                .turbulenceHigh = 0.75};
    case 4: // claps sent to the echo chamber: all hand shapes
        return {.frequency = 1150,
                .spread = 0.30,
                .qLow = 4.0,
                .qHigh = 9.0,
                .plateRatio = 2.1,
                .pulseWidth = 2.0e-4,
                .click = 0.18,
                .jet = 0.10,
                .gapLow = 0.3e-3,
                .gapHigh = 1.8e-3,
                .jetDecayLow = 1.5e-3,
                .jetDecayHigh = 3.5e-3,
                .jetCentre = 2600,
                .push = 0.015,
                .pushWidth = 0.7e-3,
                .shelfDb = -7};
    default: // Basic: palms meeting slightly offset
        return {.frequency = 1300,
                .spread = 0.10,
                .qLow = 5.0,
                .qHigh = 8.0,
                .plateRatio = 2.1,
                .pulseWidth = 2.0e-4,
                .click = 0.18,
                .jet = 0.10,
                .gapLow = 0.3e-3,
                .gapHigh = 1.8e-3,
                .jetDecayLow = 1.5e-3,
                .jetDecayHigh = 3.5e-3,
                .jetCentre = 2600,
                .push = 0.013,
                .pushWidth = 0.7e-3,
                .shelfDb = -4,
                .shelfSlope = 3};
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
    clap.plateShare = rung (0.1, 0.25);
    clap.turbulence = rung (config.turbulenceLow, config.turbulenceHigh);

    // Harder claps: sharper pulses, more impact and more air, higher in pitch.
    const auto sharpness = (1.2 - 0.4 * hardness) * rung (0.92, 1.08);
    const auto loudness = 0.7 + 0.6 * hardness;
    clap.clickShare = config.click * loudness * rung (0.9, 1.1);
    clap.jetShare = config.jet * loudness * rung (0.9, 1.1);
    clap.pushShare = config.push * rung (0.8, 1.2);
    clap.ringShare = std::max (0.2, 1.0 - clap.clickShare - clap.jetShare - clap.pushShare);
    const auto total = clap.ringShare + clap.clickShare + clap.jetShare + clap.pushShare;
    clap.ringShare /= total;
    clap.clickShare /= total;
    clap.jetShare /= total;
    clap.pushShare /= total;
    clap.pushWidth = config.pushWidth * (1.15 - 0.3 * hardness) * rung (0.85, 1.15);

    clap.jetFrequency = config.jetCentre * rung (0.9, 1.1) * (0.9 + 0.2 * hardness);
    clap.jetDecay = rung (config.jetDecayLow, config.jetDecayHigh);
    clap.brightnessDb = config.shelfDb + config.shelfSlope * hardness + rung (-0.5, 0.5);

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

    // The air squeezed out as the palms close the last gap: its flow rises
    // and falls within about a millisecond, and the pressure it radiates
    // (the flow's rate of change) is the low "pop" of a clap.
    std::vector<double> push (frames, 0.0);
    if (!contacts.empty())
    {
        const auto centre = onset + contacts.front().time + 3 * contacts.front().width;
        const auto first = std::max (0, static_cast<int> ((centre - 6 * pushWidth) * sampleRate));
        const auto last = std::min (numFrames, static_cast<int> ((centre + 6 * pushWidth) * sampleRate) + 1);
        for (int i = first; i < last; ++i)
            push[static_cast<size_t> (i)] = pulse (i / sampleRate - centre, pushWidth);
    }

    std::vector<double> out (frames, 0.0);
    addScaled (out, modes, ringShare);
    addScaled (out, click, clickShare);
    addScaled (out, jet, jetShare);
    addScaled (out, push, pushShare);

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
