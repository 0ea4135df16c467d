#pragma once

#include <cstdint>
#include <vector>

// The sound source of the factory library: one clap (or finger snap) as the
// hands make it, before any microphone or room.
//
// Model: the palms close an air pocket that rings as a damped resonator (a
// few hundred hertz for cupped hands, up to about two kilohertz for flat,
// finger-to-palm claps), struck by a train of short pressure pulses (fingers,
// palms and heels of the hands meet one after another within a few
// milliseconds) and by the turbulent air rushing out. Added to the ring are
// the impact pulses heard directly and the burst of air itself. A finger snap is a higher,
// weakly damped ring with a much sharper click. Harder claps (higher layers)
// are louder and have shorter, sharper pulses, so they are brighter.
struct HandClap
{
    struct Contact
    {
        double time = 0;      // seconds after the first contact
        double amplitude = 1; // relative
        double width = 1e-4;  // seconds, the pulse's time constant
    };

    double cavityFrequency = 1000; // Hz, the air pocket between the palms
    double cavityQ = 6;
    double plateFrequency = 2000; // Hz, a weaker second mode of hands and fingers
    double plateQ = 4;
    double plateShare = 0.2; // of the ring's energy
    // Share of the ring driven by the turbulent air rather than the impacts:
    // it gives every clap its own fine structure.
    double turbulence = 0.4;

    std::vector<Contact> contacts;

    // Energy shares of the four parts (they sum to 1).
    double ringShare = 0.6;
    double clickShare = 0.2;
    double jetShare = 0.1;
    double pushShare = 0.1;
    double pushWidth = 0.7e-3;  // seconds: the air pushed out as the palms close
    double jetFrequency = 3000; // Hz, centre of the air burst
    double jetDecay = 1.5e-3;   // seconds

    // Harder impacts excite more high frequencies: a shelf above 3 kHz, in dB.
    double brightnessDb = 0;

    double level = 1; // linear: velocity layer and take
    std::uint32_t noiseSeed = 0;

    // The clap of one take: group 0-3 (Basic, Bright, Soft, Snap) or 4 (a clap
    // sent to the echo chamber), layer 1-5, take 1-13. Takes of a layer are
    // spread over the hand configuration's range, so no two sound alike.
    static HandClap draw (std::uint32_t seed, int group, int layer, int take);

    // The clap as pressure at the hands, starting at onset (seconds), with
    // unit energy times level squared.
    std::vector<double> render (int numFrames, double onset, double sampleRate) const;
};
