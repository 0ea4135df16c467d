/*
 * Measures how loud a preset plays by rendering fresh OstinelProcessors offline through
 * BlockRender, then reading peak and K-weighted loudness from the output. render plays either
 * scheduled notes with the transport stopped or the preset's rhythm with the transport running.
 * notes, steps and rhythmPeakDb each set up their own renders, and accentsOf only summarises what
 * steps returns.
 */
#include "PresetLevels.h"

#include "BlockRender.h"

#include "ground/ClapNotes.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"
#include "plugin/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace PresetLevels
{
namespace
{
constexpr int blockSize = 512;
// 96000 samples: 4 beats of 24000 samples each at 48 kHz.
constexpr int barSamples = static_cast<int> (2 * sampleRate); // 4 beats at 120 bpm
constexpr int takeCount = EngineSettings::takeCount;

// A play head whose position is whatever info holds; render's prepare callback rewrites info
// before every block.
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

// The plain value, for example a pattern index, is converted through the parameter's own range to
// the normalised value the parameter takes.
void set (OstinelProcessor& processor, const juce::String& id, float plainValue)
{
    auto* p = processor.getParameterTree().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

// Renders `length` samples of a fresh processor with the preset and then
// `setUp` applied; `rhythmBars` > 0 runs the transport at 120 bpm for
// that many bars, otherwise it stands still and `notes` play.
juce::AudioBuffer<float> render (const PresetValues& preset, const std::function<void (OstinelProcessor&)>& setUp,
                                 const std::vector<std::pair<int, juce::MidiMessage>>& notes, int length,
                                 int rhythmBars, unsigned seed)
{
    OstinelProcessor processor;
    processor.getSampleManager().loadAll (0);
    // The preset and setUp are applied before prepareToPlay, so the processor is prepared with
    // them in place.
    processor.applyUserPreset (preset);
    if (setUp)
        setUp (processor);
    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);

    Transport transport;
    transport.info.setBpm (120.0);
    transport.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
    processor.setPlayHead (&transport);
    // Seeding the humanisation makes renders with the same seed choose the same takes and timing.
    processor.setRandomSeed (seed);

    juce::AudioBuffer<float> out (2, length);
    size_t next = 0;
    BlockRender::run (
        processor, length, blockSize,
        [&] (juce::MidiBuffer& midi, juce::int64 start, int n)
        {
            // notes must be sorted by sample position. Each note lands once, in the block that
            // contains it, at an offset from that block's start: a note at 1000 goes to the block
            // at 512, offset 488.
            for (; next < notes.size() && notes[next].first < start + n; ++next)
                midi.addEvent (notes[next].second, static_cast<int> (notes[next].first - start));
            // At 120 bpm a beat is 24000 samples, so start 96000 gives ppq 4 and a bar start of 4.
            const double ppq = static_cast<double> (start) * 2.0 / sampleRate;
            // The transport plays for the first rhythmBars bars and stops after them; with 0 it
            // never plays.
            transport.info.setIsPlaying (start < static_cast<juce::int64> (rhythmBars) * barSamples);
            transport.info.setPpqPosition (ppq);
            transport.info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        },
        [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
        {
            // Only the first two channels are kept, whatever the processor outputs.
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, static_cast<int> (start), block, ch, 0, block.getNumSamples());
            return true;
        });
    processor.setPlayHead (nullptr);
    return out;
}

// The loudness standard's K-weighting at 48 kHz: a high shelf, then a
// high-pass.
struct Biquad
{
    // Coefficients normalised so that a0 = 1; z1 and z2 are the filter's state between samples.
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    double process (double x) noexcept
    {
        // Transposed direct form II: the output comes first, then the two state values are updated
        // from x and y.
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

double mean (const std::vector<double>& values)
{
    // The mean of no values is 0.
    return values.empty() ? 0.0 : std::accumulate (values.begin(), values.end(), 0.0) / values.size();
}
} // namespace

double peakDb (const juce::AudioBuffer<float>& audio, int start, int length)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, start, length));
    return peak > 0.0f ? 20.0 * std::log10 (peak) : -200.0;
}

double loudness (const juce::AudioBuffer<float>& audio, int start, int length)
{
    // power[i] holds the channel-summed squares of the first i samples, so any window's energy is
    // the difference of two entries.
    std::vector<double> power (static_cast<size_t> (length) + 1, 0.0); // running sum
    std::vector<double> squares (static_cast<size_t> (length), 0.0);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // Each channel gets new filters, so no state carries from one channel into the next.
        Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
        Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
        for (int i = 0; i < length; ++i)
        {
            const double y = highPass.process (shelf.process (audio.getSample (ch, start + i)));
            squares[static_cast<size_t> (i)] += y * y;
        }
    }
    std::partial_sum (squares.begin(), squares.end(), power.begin() + 1);

    // 400 ms is 19200 samples and 10 ms is 480. A span shorter than 400 ms is measured as a single
    // window of its own length.
    const int window = std::min (length, static_cast<int> (0.4 * sampleRate));
    const int hop = static_cast<int> (0.01 * sampleRate);
    double highest = 0.0;
    for (int at = 0; at + window <= length; at += hop)
        highest =
            std::max (highest, (power[static_cast<size_t> (at + window)] - power[static_cast<size_t> (at)]) / window);
    // The mean square of the loudest window, with channels weighted 1, goes through the standard's
    // -0.691 offset.
    return highest > 0.0 ? -0.691 + 10.0 * std::log10 (highest) : -200.0;
}

Notes notes (const PresetValues& preset, int sound, int velocity, int hits, unsigned seed, double spacing)
{
    // With the default spacing of 2 s, hits sit 96000 samples apart. With sound -1, all four types
    // start on the same sample.
    const auto hitSpacing = static_cast<int> (spacing * sampleRate);
    std::vector<std::pair<int, juce::MidiMessage>> events;
    for (int hit = 0; hit < hits; ++hit)
        for (int type = 0; type < 4; ++type)
            if (sound < 0 || type == sound)
                events.emplace_back (hit * hitSpacing, juce::MidiMessage::noteOn (1, noteForClapType (type),
                                                                                  static_cast<juce::uint8> (velocity)));

    // autoRhythm is switched off and rhythmBars is 0, so only the scheduled notes sound.
    const auto audio = render (
        preset, [] (OstinelProcessor& p) { set (p, ParamIDs::autoRhythm, 0.0f); }, events, hits * hitSpacing, 0, seed);

    std::vector<double> peaks, levels;
    for (int hit = 0; hit < hits; ++hit)
    {
        peaks.push_back (peakDb (audio, hit * hitSpacing, hitSpacing));
        levels.push_back (loudness (audio, hit * hitSpacing, hitSpacing));
    }
    // hits must be at least 1 for max_element to point at a value.
    return {mean (peaks), mean (levels), *std::max_element (peaks.begin(), peaks.end())};
}

std::vector<Step> steps (const PresetValues& preset, int seeds)
{
    std::vector<Step> found;
    for (int pattern = 0; pattern < ParamIDs::numPatterns; ++pattern)
    {
        // The pattern's levels as the preset sets them.
        std::vector<int> levels;
        for (int s = 0; s < ParamIDs::numSteps; ++s)
        {
            // Step parameters follow the main ones, pattern by pattern: pattern 1, step 3 is
            // numMainParameters + numSteps + 3.
            const int index = ParamIDs::numMainParameters + pattern * ParamIDs::numSteps + s;
            levels.push_back (static_cast<int> (
                parameterRangeAt (index).convertFrom0to1 (preset.values[static_cast<size_t> (index)])));
        }

        std::vector<int> clapping;
        for (int s = 0; s < ParamIDs::numSteps; ++s)
            if (levels[static_cast<size_t> (s)] > 0)
                clapping.push_back (s);
        // A pattern with no step above level 0 adds nothing.
        if (clapping.empty())
            continue;

        // Bars with only this step clapping, so that neither a tail of the
        // step before nor the compressor's answer to it counts; as many bars
        // as a layer has takes, so that every take plays.
        const auto alone = [&] (int step, unsigned seed)
        {
            return render (
                preset,
                [&] (OstinelProcessor& p)
                {
                    set (p, ParamIDs::pattern, static_cast<float> (pattern));
                    for (const int other : clapping)
                        if (other != step)
                            set (p, stepParameterID (pattern, other), 0.0f);
                },
                {}, takeCount * barSamples, takeCount, seed);
        };

        std::vector<std::vector<double>> peaks (clapping.size());
        // Every seed renders each clapping step separately, so each step collects seeds ×
        // takeCount bar peaks.
        for (int seed = 1; seed <= seeds; ++seed)
            for (size_t i = 0; i < clapping.size(); ++i)
            {
                const auto bars = alone (clapping[i], static_cast<unsigned> (seed));
                for (int bar = 0; bar < takeCount; ++bar)
                    peaks[i].push_back (peakDb (bars, bar * barSamples, barSamples));
            }

        for (size_t i = 0; i < clapping.size(); ++i)
            found.push_back ({pattern, clapping[i], levels[static_cast<size_t> (clapping[i])], mean (peaks[i])});
    }
    return found;
}

Accents accentsOf (const std::vector<Step>& steps)
{
    // Two passes: first the highest level, then the mean peak of the steps at exactly that level.
    Accents accents;
    for (const auto& s : steps)
        accents.level = std::max (accents.level, s.level);
    for (const auto& s : steps)
        if (s.level == accents.level)
        {
            accents.peakDb += s.peakDb;
            ++accents.count;
        }
    // With no steps the count stays 0; the max with 1 avoids dividing by zero and leaves peakDb at
    // 0.
    accents.peakDb /= std::max (1, accents.count);
    return accents;
}

double rhythmPeakDb (const PresetValues& preset, unsigned seed)
{
    // Two bars with the transport playing only the first, so the peak also covers the tail that
    // rings into the second.
    const auto audio = render (preset, {}, {}, 2 * barSamples, 1, seed);
    return peakDb (audio, 0, audio.getNumSamples());
}
} // namespace PresetLevels
