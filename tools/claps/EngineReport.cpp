/*
 * Builds the report on played claps. measure renders each of the four types at every velocity in
 * velocities for one second. measureClap turns each recording into its five figures, plus a
 * spectrum curve and an envelope curve for plotting. checkTargets compares the figures with the
 * windows of each type, and describe prints the table and the targets. Each target carries its
 * wording, the measured values and whether it was met.
 */
#include "EngineReport.h"

#include "ground/ClapNotes.h"
#include "ground/ParameterIDs.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
using LibraryReport::Target;

struct Window
{
    double low, high;
    // Both ends are inclusive.
    bool contains (double v) const noexcept { return v >= low && v <= high; }
};

// Marks an open lower end; range() prints such a window as "at most" its upper bound.
constexpr double unbounded = 1e9;

// What a recorded hand clap of each type measures, per figure.
struct TypeWindows
{
    Window centroidHz;
    Window highBandDb;
    std::optional<Window> lowBandDb;
};

TypeWindows windowsOf (int type)
{
    switch (type)
    {
    case 1: // Bright: flat hands, sharp
        return {{1800, 2800}, {-15, -8}, std::nullopt};
    case 2: // Soft: cupped hands
        return {{900, 1800}, {-unbounded, -12}, Window{-16, -6}};
    case 3: // Snap
        return {{2200, 3500}, {-14, -6}, std::nullopt};
    // Any type other than 1-3 gets these windows. Bright and Snap have no low-band window, so that
    // check is left out for them.
    default: // Basic
        return {{1400, 2200}, {-18, -10}, Window{-22, -12}};
    }
}

constexpr Window earlyRoomDb{-24, -14};
constexpr Window fallSeconds{0.100, 0.250};
constexpr double centroidRatioLimit = 1.5;

// The framework prints every digit when asked for none.
juce::String fixed (double v, int decimals)
{
    return decimals > 0 ? juce::String (v, decimals) : juce::String (juce::roundToInt (v));
}

juce::String range (Window w, int decimals)
{
    if (w.low <= -unbounded)
        return "at most " + fixed (w.high, decimals);
    return fixed (w.low, decimals) + " to " + fixed (w.high, decimals);
}

juce::String typeName (int type) { return clapTypeNames[static_cast<size_t> (type)]; }

// Checks one figure of every clap of the given velocities; the target names
// the worst case, or every clap outside the window.
void check (std::vector<Target>& targets, const std::vector<EngineReport::Clap>& claps, int type,
            const juce::String& what, Window window, int decimals, double (*figure) (const ClapFigures::Figures&))
{
    juce::StringArray values, outside;
    for (const auto& c : claps)
    {
        // Only velocities of 80 and above are judged; softer claps appear in neither list.
        if (c.type != type || c.velocity < 80)
            continue;
        const auto v = figure (c.figures);
        const auto text = fixed (v, decimals) + " at " + juce::String (c.velocity);
        values.add (text);
        if (!window.contains (v))
            outside.add (text);
    }
    targets.push_back ({typeName (type) + " " + what + " " + range (window, decimals), values.joinIntoString (", "),
                        outside.isEmpty() && !values.isEmpty()});
}

std::vector<double> levelsDb (std::vector<double> values)
{
    const auto top = *std::max_element (values.begin(), values.end());
    for (auto& v : values)
        v = 10 * std::log10 (std::max (v / std::max (top, 1e-30), 1e-12));
    return values;
}
} // namespace

namespace EngineReport
{
// Twelve bands per octave from 100 Hz: i = 12 gives 200 Hz. The last centre below 20 kHz is i =
// 91, about 19.2 kHz, so the loop below makes 92 bands.
double spectrumBandHz (size_t i) { return 100.0 * std::pow (2.0, static_cast<double> (i) / 12.0); }

Clap measureClap (int type, int velocity, const juce::AudioBuffer<float>& audio)
{
    std::vector<double> mono (static_cast<size_t> (audio.getNumSamples()), 0.0);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += audio.getSample (ch, static_cast<int> (i));

    const auto rate = EnginePlayer::sampleRate;
    Clap clap;
    clap.type = type;
    clap.velocity = velocity;
    clap.figures = ClapFigures::measure (mono, rate);

    // Curves for the plot: the spectrum in 1/12-octave bands up to 20 kHz and
    // the envelope over the first half second.
    const auto onset = ClapFigures::onsetOf (mono);
    const auto spectrum = ClapFigures::windowedSpectrum (mono, onset, 0.050, rate);
    std::vector<double> bands;
    for (size_t i = 0; spectrumBandHz (i) < 20000; ++i)
    {
        const auto low = spectrumBandHz (i) * std::pow (2.0, -1.0 / 24);
        const auto high = spectrumBandHz (i) * std::pow (2.0, 1.0 / 24);
        // Bands narrower than a bin read the bin at their centre.
        const auto bins = (high - low) / spectrum.binHz;
        const auto nearest = std::min (spectrum.power.size() - 1,
                                       static_cast<size_t> (std::lround (spectrumBandHz (i) / spectrum.binHz)));
        bands.push_back ((bins >= 1 ? ClapFigures::bandEnergy (spectrum, low, high) / bins : spectrum.power[nearest]) +
                         1e-30);
    }
    clap.spectrumDb = levelsDb (bands);

    const auto envelope = ClapFigures::rmsEnvelope (mono, 0.005, rate);
    std::vector<double> power;
    for (size_t ms = 0; ms < 500; ++ms)
    {
        // One envelope reading per millisecond from the onset: ms = 10 at 48 kHz reads sample
        // onset + 480. The RMS is squared into power, and readings past the end are 0, so they
        // land on the -120 dB floor.
        const auto at = onset + static_cast<size_t> (static_cast<double> (ms) * rate / 1000);
        power.push_back (at < envelope.size() ? envelope[at] * envelope[at] : 0.0);
    }
    clap.envelopeDb = levelsDb (power);
    return clap;
}

std::vector<Target> checkTargets (const std::vector<Clap>& claps)
{
    std::vector<Target> targets;
    for (int type = 0; type < 4; ++type)
    {
        const auto w = windowsOf (type);
        check (targets, claps, type, "centroid (Hz)", w.centroidHz, 0,
               [] (const ClapFigures::Figures& f) { return f.centroidHz; });
        check (targets, claps, type, "4-16 kHz vs 0.5-4 kHz (dB)", w.highBandDb, 1,
               [] (const ClapFigures::Figures& f) { return f.highBandDb; });
        if (w.lowBandDb)
            check (targets, claps, type, "100-400 Hz vs 0.5-4 kHz (dB)", *w.lowBandDb, 1,
                   [] (const ClapFigures::Figures& f) { return f.lowBandDb; });
        check (targets, claps, type, "early room (dB)", earlyRoomDb, 1,
               [] (const ClapFigures::Figures& f) { return f.earlyRoomDb; });
        check (targets, claps, type, "fall by 40 dB (s)", fallSeconds, 3,
               [] (const ClapFigures::Figures& f) { return f.fallSeconds; });

        const auto find = [&] (int velocity)
        {
            return std::find_if (claps.begin(), claps.end(),
                                 [&] (const Clap& c) { return c.type == type && c.velocity == velocity; });
        };
        // The ratio compares the first and the last entries of velocities; it is skipped unless
        // both were measured.
        const auto softest = find (velocities[0]);
        const auto loudest = find (velocities[std::size (velocities) - 1]);
        if (softest != claps.end() && loudest != claps.end())
        {
            // The softer clap's centroid is floored at 1 Hz, so a silent soft clap cannot cause a
            // division by zero.
            const auto ratio = loudest->figures.centroidHz / std::max (softest->figures.centroidHz, 1.0);
            targets.push_back (
                {typeName (type) + " centroid at 127 over 40 at most " + juce::String (centroidRatioLimit, 1),
                 juce::String (ratio, 2), ratio <= centroidRatioLimit});
        }
    }
    return targets;
}

Report measure (const EnginePlayer& player)
{
    Report report;
    for (int type = 0; type < 4; ++type)
        for (const auto velocity : velocities)
            report.claps.push_back (measureClap (type, velocity, player.play (noteForClapType (type), velocity, 1.0)));
    report.targets = checkTargets (report.claps);
    return report;
}

juce::String describe (const Report& report)
{
    juce::String text;
    // Right-aligns each cell to a fixed width so the rows line up under the header.
    const auto column = [] (const juce::String& s, int width) { return s.paddedLeft (' ', width); };

    text << "\nSingle claps through the instrument (1 clapper, default settings, 48 kHz):\n"
         << "  type  velocity   centroid  4-16k vs 0.5-4k  100-400 vs 0.5-4k  early room  fall 40 dB\n";
    for (const auto& c : report.claps)
        text << column (typeName (c.type), 6) << column (juce::String (c.velocity), 10)
             << column (fixed (c.figures.centroidHz, 0) + " Hz", 11)
             << column (juce::String (c.figures.highBandDb, 1) + " dB", 17)
             << column (juce::String (c.figures.lowBandDb, 1) + " dB", 19)
             << column (juce::String (c.figures.earlyRoomDb, 1) + " dB", 12)
             << column (fixed (c.figures.fallSeconds * 1000, 0) + " ms", 12) << "\n";

    text << "\nTargets of the played claps (velocities 80 and 127):\n";
    for (const auto& t : report.targets)
        text << (t.met ? "  met     " : "  MISSED  ") << t.what << ": " << t.measured << "\n";
    return text;
}
} // namespace EngineReport
