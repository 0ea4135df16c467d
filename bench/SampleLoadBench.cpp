// Loading the factory library: wall time of SampleManager's constructor (open
// and check the data file, read the archive's directory) and of constructor
// plus loadAll (read, unscramble and decode all 714 recordings), with the
// decoded size and the process's peak resident memory.
//
//   build/bench/samples_bench [--data=FILE] --benchmark_counters_tabular=true
//
// FILE defaults to the installed data file.

#include "samples/SampleManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sys/resource.h>

namespace
{
juce::File dataFile = SampleManager::getDefaultDataFile();

double peakResidentMiB()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double decodedMiB (const SampleManager& manager)
{
    double bytes = 0;
    for (const auto& r : RecordingCatalogue::loadOrder (-1))
        if (const auto* buffer = manager.getSample (r.group, r.layer, r.mic, r.take))
            bytes += static_cast<double> (buffer->getNumChannels()) * buffer->getNumSamples() * sizeof (float);
    return bytes / (1024.0 * 1024.0);
}

void openDataFile (benchmark::State& state)
{
    for (auto _ : state)
    {
        SampleManager manager (dataFile);
        benchmark::DoNotOptimize (manager.getState());
    }
    state.counters["file_MiB"] = static_cast<double> (dataFile.getSize()) / (1024.0 * 1024.0);
}

void loadAllRecordings (benchmark::State& state)
{
    double decoded = 0;
    float progress = 0;
    bool loaded = true;

    for (auto _ : state)
    {
        SampleManager manager (dataFile);
        manager.loadAll (0);
        loaded = loaded && manager.getState() == SampleManager::loaded;
        progress = manager.getProgress();
        decoded = decodedMiB (manager);
    }

    if (!loaded)
        state.SkipWithError ("the data file did not load completely");

    state.counters["recordings"] = progress * SampleManager::numRecordings;
    state.counters["decoded_MiB"] = decoded;
    state.counters["peak_RSS_MiB"] = peakResidentMiB();
}

BENCHMARK (openDataFile)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (loadAllRecordings)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
} // namespace

int main (int argc, char** argv)
{
    // Our own option first; Google Benchmark rejects flags it does not know.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg.startsWith ("--data="))
            dataFile =
                juce::File::getCurrentWorkingDirectory().getChildFile (arg.fromFirstOccurrenceOf ("=", false, false));
        else
            args.push_back (argv[i]);
    }

    int count = static_cast<int> (args.size());
    benchmark::Initialize (&count, args.data());
    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;

    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
