/*
 * Measures a folder of recordings and checks the figures against fixed targets. measure lists
 * every group × mic row from the catalogue and hands the rows to forEachInParallel. For each row,
 * measureLayer reads and decodes every take of every layer and folds the per-take measurements
 * into one Layer. Each row's results, problems and byte count sit in their own slot indexed by
 * row, so the work items write to separate data; the slots are merged in row order afterwards.
 * addTargets runs only when no recording failed, and describe turns the Report into a text table
 * followed by the targets.
 */
#include "LibraryReport.h"

#include "ClapAnalysis.h"
#include "Fft.h"

#include "common/ParallelWork.h"
#include "samples/RecordingCatalogue.h"
#include "samples/RecordingDecoder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <numeric>

namespace
{
using namespace RecordingCatalogue;

// One group × mic pair, measured as one unit of parallel work.
struct Row
{
    int group, mic;
};

// Groups in ascending order, and within a group the mics in the order micsOf gives. measure merges
// results in this order, so report.layers arrives grouped by row, which addTargets and the image
// rows rely on.
std::vector<Row> rows()
{
    std::vector<Row> result;
    for (int group = 0; group < numGroups; ++group)
        for (const auto mic : micsOf (group))
            result.push_back ({group, mic});
    return result;
}

// The group token, a space, then the mic token; layerName appends " V" and the layer number.
juce::String rowName (int group, int mic) { return juce::String (groupToken (group)) + " " + micToken (mic); }

juce::String layerName (const LibraryReport::Layer& l)
{
    return rowName (l.group, l.mic) + " V" + juce::String (l.layer);
}

// Reads takes 1 ... takesOf(group) of one layer. A take that is missing, larger than
// RecordingDecoder::maxEntryBytes, unreadable or undecodable adds one line to problems and is
// skipped, so numTakes counts only the takes actually measured.
LibraryReport::Layer measureLayer (const juce::File& folder, int group, int mic, int layer,
                                   juce::AudioFormatManager& formats, juce::StringArray& problems,
                                   juce::int64& decodedBytes)
{
    LibraryReport::Layer result;
    result.group = group;
    result.mic = mic;
    result.layer = layer;

    // signals keeps each take's mono signal for the cross-correlation at the end, and meanPower
    // sums the takes' power spectra bin by bin.
    std::vector<std::vector<double>> signals;
    std::vector<double> meanPower;
    // The FFT order is set by the first take that decodes and reused for the rest, so every power
    // spectrum has the same bins and can be summed. rt60Low and rt60High start outside any real
    // range, so the first measured value replaces both.
    int order = 0;
    double rt60Low = 1e9, rt60High = 0;

    for (int take = 1; take <= takesOf (group); ++take)
    {
        const Recording recording{group, layer, mic, take};
        juce::MemoryBlock data;
        const auto file = folder.getChildFile (recording.entryName());

        // The size check comes before loading, so an oversized file is rejected without reading it
        // into memory.
        if (!file.existsAsFile() || file.getSize() > RecordingDecoder::maxEntryBytes || !file.loadFileAsData (data))
        {
            problems.add (recording.entryName() + ": missing or unreadable");
            continue;
        }

        auto decoded = RecordingDecoder::decode (formats, data.getData(), data.getSize());
        if (decoded.buffer == nullptr)
        {
            problems.add (recording.entryName() + ": " + decoded.problem);
            continue;
        }

        auto& padded = *decoded.buffer;
        // Counts 4 bytes per float sample over the padded buffer, so the padding frames are
        // included; for example, 2 channels of 1,000 frames add 8,000 bytes.
        decodedBytes += static_cast<juce::int64> (padded.getNumChannels()) * padded.getNumSamples() * 4;

        // The measurements see the recording without its padding.
        const juce::AudioBuffer<float> audio (padded.getArrayOfWritePointers(), padded.getNumChannels(),
                                              padded.getNumSamples() - RecordingDecoder::paddingFrames);

        const auto signal = ClapAnalysis::mono (audio);
        if (order == 0)
        {
            order = Fft::orderFor (signal.size());
            // A real FFT of 2^order points has 2^(order-1)+1 bins, from zero up to the Nyquist
            // frequency; order 14 gives 8,193 bins.
            meanPower.assign ((size_t{1} << (order - 1)) + 1, 0.0);
        }

        const auto power = ClapAnalysis::powerSpectrum (signal, order);
        for (size_t i = 0; i < meanPower.size(); ++i)
            meanPower[i] += power[i];

        ++result.numTakes;
        // The first take sets peakDb outright, because otherwise the default of 0 would beat any
        // negative dBFS peak under std::max.
        result.peakDb = result.numTakes == 1 ? ClapAnalysis::peakDb (audio)
                                             : std::max (result.peakDb, ClapAnalysis::peakDb (audio));
        result.takeRmsDb.push_back (ClapAnalysis::rmsDb (audio));
        result.takeCentroidHz.push_back (ClapAnalysis::centroidHz (power, order));
        // Length and decay keep the longest take. lengthSeconds excludes the padding because audio
        // is the trimmed view.
        result.lengthSeconds = std::max (result.lengthSeconds, audio.getNumSamples() / ClapAnalysis::sampleRate);
        result.decay40Seconds = std::max (result.decay40Seconds, ClapAnalysis::decayTime (audio));

        // Only the room and echo mics get a reverberation time; close-mic layers keep rt60Low and
        // rt60High at 0.
        if (mic == room || mic == echo)
        {
            const auto rt60 = ClapAnalysis::reverberationTime (audio);
            rt60Low = std::min (rt60Low, rt60);
            rt60High = std::max (rt60High, rt60);
        }

        // Only take 1 gets a spectrogram, so if take 1 fails to load, the layer's spectrogram
        // stays empty.
        if (take == 1)
            result.spectrogram = ClapAnalysis::spectrogram (signal, 150, 60);

        signals.push_back (signal);
    }

    // With no takes, the means below would divide by zero and order would still be 0, so the layer
    // is returned with its defaults.
    if (result.numTakes == 0)
        return result;

    const auto mean = [] (const std::vector<double>& v)
    { return std::accumulate (v.begin(), v.end(), 0.0) / static_cast<double> (v.size()); };
    result.rmsDb = mean (result.takeRmsDb);
    result.centroidHz = mean (result.takeCentroidHz);
    // meanPower holds the sum of the takes' spectra rather than their mean. Scaling every bin by
    // the same count does not move the peak.
    result.spectralPeakHz = ClapAnalysis::spectralPeakHz (meanPower, order);
    result.highestCorrelation = ClapAnalysis::highestCrossCorrelation (signals);
    // rt60High stays 0 unless a room or echo take was measured. Close-mic layers therefore keep 0
    // - 0, and describe prints a dash for them.
    if (rt60High > 0)
    {
        result.rt60Low = rt60Low;
        result.rt60High = rt60High;
    }
    return result;
}

// Hertz shown as kilohertz with two decimals: 1500 gives "1.50 kHz".
juce::String hz (double f) { return juce::String (f / 1000.0, 2) + " kHz"; }

// Appends one Target per check, each with its wording, the measured figure and whether it passed.
// It is called only when no recording failed, so every layer holds all of its takes.
void addTargets (LibraryReport::Report& report)
{
    using LibraryReport::Target;
    auto& layers = report.layers;

    // Layer steps in level and centroid, per group x mic.
    double smallestStep = 1e9, smallestCentroidStep = 1e9;
    juce::String stepWhere, centroidWhere;
    // Layers arrive grouped by row and in layer order, so each neighbouring pair within the same
    // group and mic is one step up; pairs that cross a row boundary are skipped. For example, V2
    // at -12.0 dB and V3 at -10.5 dB is a 1.5 dB step and fails the 3 dB target.
    for (size_t i = 1; i < layers.size(); ++i)
    {
        const auto& a = layers[i - 1];
        const auto& b = layers[i];
        if (a.group != b.group || a.mic != b.mic)
            continue;
        if (b.rmsDb - a.rmsDb < smallestStep)
        {
            smallestStep = b.rmsDb - a.rmsDb;
            stepWhere = layerName (a) + " -> V" + juce::String (b.layer);
        }
        if (b.centroidHz - a.centroidHz < smallestCentroidStep)
        {
            smallestCentroidStep = b.centroidHz - a.centroidHz;
            centroidWhere = layerName (a) + " -> V" + juce::String (b.layer);
        }
    }
    report.targets.push_back ({"mean RMS of each layer >= 3 dB above the layer below",
                               "smallest step " + juce::String (smallestStep, 2) + " dB (" + stepWhere + ")",
                               smallestStep >= 3.0});
    report.targets.push_back (
        {"spectral centroid non-decreasing V1 -> V5",
         "smallest step " + juce::String (smallestCentroidStep, 0) + " Hz (" + centroidWhere + ")",
         smallestCentroidStep >= 0.0});

    // highest starts at 0, so only a positive correlation is reported together with its layer.
    double highest = 0, longestClose = 0;
    juce::String highestWhere, longestWhere;
    double roomLow = 1e9, roomHigh = 0, echoLow = 1e9, echoHigh = 0;
    for (const auto& l : layers)
    {
        if (l.highestCorrelation > highest)
        {
            highest = l.highestCorrelation;
            highestWhere = layerName (l);
        }
        // Only the ribbon and condenser close mics count toward the 60 ms decay limit.
        if ((l.mic == ribbon || l.mic == condenser) && l.decay40Seconds > longestClose)
        {
            longestClose = l.decay40Seconds;
            longestWhere = layerName (l);
        }
        // The room and echo ranges span every layer and take of that mic, merged from the
        // per-layer ranges.
        if (l.mic == room)
        {
            roomLow = std::min (roomLow, l.rt60Low);
            roomHigh = std::max (roomHigh, l.rt60High);
        }
        if (l.mic == echo)
        {
            echoLow = std::min (echoLow, l.rt60Low);
            echoHigh = std::max (echoHigh, l.rt60High);
        }
    }
    report.targets.push_back ({"highest take-to-take correlation < 0.9",
                               juce::String (highest, 3) + " (" + highestWhere + ")", highest < 0.9});
    report.targets.push_back ({"close-mic claps under 60 ms to -40 dB",
                               "longest " + juce::String (longestClose * 1000, 1) + " ms (" + longestWhere + ")",
                               longestClose < 0.060});
    report.targets.push_back ({"room (A) RT60 between 0.3 and 1.0 s",
                               juce::String (roomLow, 2) + " - " + juce::String (roomHigh, 2) + " s over all takes",
                               roomLow >= 0.3 && roomHigh <= 1.0});
    report.targets.push_back ({"echo chamber (E) RT60 between 1.8 and 3.5 s",
                               juce::String (echoLow, 2) + " - " + juce::String (echoHigh, 2) + " s over all takes",
                               echoLow >= 1.8 && echoHigh <= 3.5});

    // Spectral peak of the condenser close mic per clap type, every layer.
    struct Band
    {
        int group;
        double low, high;
    };
    // Each band gives a group index and the allowed range for the condenser's spectral peak over
    // all of that group's layers. A high of 48000 marks a band with no upper limit, which is
    // printed as "above".
    for (const auto& band : {Band{2, 500, 1000}, Band{0, 900, 1600}, Band{1, 1400, 2400}, Band{3, 2000, 48000}})
    {
        double lowest = 1e9, highestPeak = 0;
        for (const auto& l : layers)
            if (l.group == band.group && l.mic == condenser)
            {
                lowest = std::min (lowest, l.spectralPeakHz);
                highestPeak = std::max (highestPeak, l.spectralPeakHz);
            }
        const auto range = band.high < 48000 ? hz (band.low) + " - " + hz (band.high) : "above " + hz (band.low);
        report.targets.push_back ({"C spectral peak of " + juce::String (groupToken (band.group)) + " " + range,
                                   hz (lowest) + " - " + hz (highestPeak) + " over the layers",
                                   lowest >= band.low && highestPeak <= band.high});
    }

    // Bytes to MiB: 268,435,456 bytes is exactly 256.0 MiB and still meets the target.
    const auto mib = static_cast<double> (report.decodedBytes) / (1024.0 * 1024.0);
    report.targets.push_back ({"decoded library at most 256 MiB", juce::String (mib, 1) + " MiB", mib <= 256.0});
}
} // namespace

namespace LibraryReport
{
// Measures every row in parallel, then merges the results; progress is passed through to
// forEachInParallel.
Report measure (const juce::File& folder, const std::function<void (double)>& progress)
{
    const auto all = rows();
    std::vector<std::vector<Layer>> measured (all.size());
    std::vector<juce::StringArray> problems (all.size());
    std::vector<juce::int64> bytes (all.size(), 0);

    // The longest recordings (echo chamber, then room) first, so the threads finish together.
    std::vector<size_t> order (all.size());
    std::iota (order.begin(), order.end(), size_t{0});
    // Higher mic values sort first, and the stable sort keeps groups in order among rows with the
    // same mic. Only the order of the work changes, since each result is stored at its row's own
    // index.
    std::stable_sort (order.begin(), order.end(), [&all] (size_t a, size_t b) { return all[a].mic > all[b].mic; });

    forEachInParallel (
        all.size(),
        [&] (size_t n)
        {
            const auto i = order[n];
            // Each work item builds its own AudioFormatManager instead of sharing one across
            // threads.
            juce::AudioFormatManager formats;
            formats.registerFormat (new juce::WavAudioFormat(), true);

            // A row's layers are appended in the order layersOf gives, which addTargets relies on
            // for its step checks.
            for (const auto layer : layersOf (all[i].group))
                measured[i].push_back (
                    measureLayer (folder, all[i].group, all[i].mic, layer, formats, problems[i], bytes[i]));
        },
        progress);

    Report report;
    // Merging by row index rather than by work order keeps report.layers in the same order on
    // every run, whichever thread finished first.
    for (size_t i = 0; i < all.size(); ++i)
    {
        report.layers.insert (report.layers.end(), measured[i].begin(), measured[i].end());
        report.problems.addArray (problems[i]);
        report.decodedBytes += bytes[i];
    }

    // If there is any problem, targets stay empty and describe then prints no Targets section.
    if (report.problems.isEmpty())
        addTargets (report);

    return report;
}

// One right-aligned line per layer, then the problem lines, then the targets if there are any.
juce::String describe (const Report& report)
{
    juce::String text;
    // paddedLeft right-aligns each value in its column. A value wider than its column is not cut
    // and pushes the rest of that line to the right.
    const auto column = [] (const juce::String& s, int width) { return s.paddedLeft (' ', width); };

    text << "group mic layer  peak dBFS  RMS dBFS  centroid  spec.peak  length  to -40 dB      RT60 s      max corr\n";
    for (const auto& l : report.layers)
    {
        // Close-mic layers, whose rt60High stays 0, show a dash.
        const auto rt60 =
            l.rt60High > 0 ? juce::String (l.rt60Low, 2) + "-" + juce::String (l.rt60High, 2) : juce::String ("-");
        text << column (groupToken (l.group), 5) << column (micToken (l.mic), 4)
             << column ("V" + juce::String (l.layer), 6) << column (juce::String (l.peakDb, 1), 11)
             << column (juce::String (l.rmsDb, 1), 10) << column (juce::String (l.centroidHz, 0), 10)
             << column (juce::String (l.spectralPeakHz, 0), 11) << column (juce::String (l.lengthSeconds, 2), 8)
             << column (juce::String (l.decay40Seconds * 1000, 1) + " ms", 11) << column (rt60, 12)
             << column (juce::String (l.highestCorrelation, 3), 14) << "\n";
    }

    for (const auto& problem : report.problems)
        text << problem << "\n";

    if (!report.targets.empty())
    {
        text << "\nTargets:\n";
        for (const auto& t : report.targets)
            text << (t.met ? "  met     " : "  MISSED  ") << t.what << ": " << t.measured << "\n";
    }

    return text;
}
} // namespace LibraryReport
