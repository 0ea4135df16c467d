// Cost of OstinelProcessor::processBlock at 48 kHz, as a fraction of real
// time (render time / audio time), for an idle engine, one trigger of four
// clappers and the worst case: all eight Directors sounding eight clappers
// each, Basic with the echo at full level and the longest decay.
//
//   build/bench/engine_bench --benchmark_counters_tabular=true

#include "plugin/OstinelProcessor.h"
#include "samples/RecordingCatalogue.h"
#include "support/FixtureLibrary.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

// 200 ms recordings: at 48 kHz each clap sounds 9600 frames, longer than
// the eight blocks of 512 after which the worst case triggers a Director
// again, plus the largest humanising delay. Only Basic and the echo chamber
// are needed, which keeps the file small.
constexpr int recordingFrames = 19200;

juce::StringArray unusedEntries()
{
    juce::StringArray names;
    for (int group : {1, 2, 3})
        for (const auto& r : RecordingCatalogue::recordingsOf (group))
            names.add (r.entryName());
    return names;
}

struct Engine
{
    explicit Engine (int blockSize)
        : buffer (2, blockSize)
    {
        processor.getSampleManager().loadAll (0);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float plainValue)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    bool anyDirectorActive() const
    {
        for (int i = 0; i < VoicePool::numDirectors; ++i)
            if (processor.getVoicePool().getDirector (i).isActive())
                return true;
        return false;
    }

    OstinelProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer none;
    juce::MidiBuffer note;
};

void reportRealTimeFraction (benchmark::State& state, int blockSize)
{
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    // A rate counter divides by the elapsed time; inverted it is render time
    // per second of audio.
    state.counters["rt_fraction"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void idle (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    Engine e (blockSize);

    for (auto _ : state)
        e.processor.processBlock (e.buffer, e.none);

    reportRealTimeFraction (state, blockSize);
}

void oneTrigger (benchmark::State& state)
{
    // The default crowd of four; a new trigger whenever the last has ended,
    // so one Director sounds at a time.
    const int blockSize = static_cast<int> (state.range (0));
    Engine e (blockSize);
    e.note.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);

    for (auto _ : state)
        e.processor.processBlock (e.buffer, e.anyDirectorActive() ? e.none : e.note);

    reportRealTimeFraction (state, blockSize);
}

void worstCase (benchmark::State& state)
{
    // A trigger every block: each Director is restarted every eight blocks,
    // long before its claps end, so all eight sound all the time.
    const int blockSize = static_cast<int> (state.range (0));
    Engine e (blockSize);
    e.set ("clappers", 8.0f);
    e.set ("echo_level", 1.0f);
    e.set ("decay", 1.0f);
    e.note.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);

    for (int i = 0; i < 8; ++i)
        e.processor.processBlock (e.buffer, e.note);

    for (auto _ : state)
        e.processor.processBlock (e.buffer, e.note);

    if (!e.anyDirectorActive())
        state.SkipWithError ("the engine fell silent");
    reportRealTimeFraction (state, blockSize);
}
} // namespace

BENCHMARK (idle)->Arg (128)->Arg (512);
BENCHMARK (oneTrigger)->Arg (128)->Arg (512);
BENCHMARK (worstCase)->Arg (128)->Arg (512);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    const juce::TemporaryFile library (".bin");
    writeFixtureLibrary (
        library.getFile(), recordingFrames,
        [] (int key, int channel, int frame)
        {
            // Any non-trivial material will do; the cost does not depend on it.
            return 0.3f * std::sin (0.01f * static_cast<float> (frame * (channel + 1) + key % 97));
        },
        unusedEntries());
    SampleManager::setDefaultDataFileOverride (library.getFile());

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
