// Loading the factory library: wall time of SampleManager's constructor (open
// and check the data file, read the archive's directory) and of constructor
// plus loadAll (read, unscramble and decode all 714 recordings), with the
// decoded size and the process's peak resident memory; and the time from
// creating a processor (which starts its loading thread) until every
// recording is ready to play.
//
//   build/bench/samples_bench [--data=FILE] --benchmark_counters_tabular=true
//
// FILE defaults to the installed data file.

#include "plugin/OstinelProcessor.h"
#include "samples/SampleManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sys/resource.h>

#include <chrono>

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

void processorReadyToPlay (benchmark::State& state)
{
    SampleManager::setDefaultDataFileOverride (dataFile);
    bool loaded = true;

    for (auto _ : state)
    {
        // The manager is shared while a processor holds it; each round starts
        // from none.
        const auto start = std::chrono::steady_clock::now();
        OstinelProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        const juce::SharedResourcePointer<SampleManager> library;
        while (!library->hasLoadingEnded())
            juce::Thread::sleep (1);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        loaded = loaded && library->getState() == SampleManager::loaded;
    }

    if (!loaded)
        state.SkipWithError ("the data file did not load completely");
    SampleManager::setDefaultDataFileOverride ({});
}

BENCHMARK (openDataFile)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (loadAllRecordings)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (processorReadyToPlay)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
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
