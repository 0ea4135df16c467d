// CPU cost of an open editor while the rhythm plays: a processor with the
// library loaded, the rhythm on at 120 bpm with every step lit and 8
// clappers, rendered at real-time pace from an audio thread, and the editor
// in a desktop window. Over the measured span it reports the process's CPU
// time, the audio thread's share and the rest (the message thread and
// everything else the editor causes), as a percentage of one core.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" tests/support/run-with-window-manager.sh
//   build/bench/editor_cpu [--seconds 10] [--no-editor]
//
// (one command line: the helper script takes the program and its options).
//
// --no-editor measures the same processor without a window, the baseline.

#include "editor/OstinelEditor.h"
#include "plugin/OstinelProcessor.h"
#include "prefs/Preferences.h"
#include "samples/SampleManager.h"
#include "support/FixtureLibrary.h"
#include "support/PaintCounter.h"
#include "support/RenderThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
double processCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t)
    { return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_usec) * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

void setPlain (OstinelProcessor& processor, const juce::String& id, float plainValue)
{
    auto* p = processor.getParameterTree().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::StringArray args (argv + 1, argc - 1);
    const bool withEditor = !args.contains ("--no-editor");
    const auto secondsIndex = args.indexOf ("--seconds");
    const double seconds = secondsIndex >= 0 ? args[secondsIndex + 1].getDoubleValue() : 10.0;

    // Short recordings are enough: the editor's work does not depend on them.
    const juce::TemporaryFile library (".bin");
    writeFixtureLibrary (library.getFile(), 4800,
                         [] (int key, int channel, int frame)
                         { return 0.3f * std::sin (0.01f * static_cast<float> (frame * (channel + 1) + key % 97)); });
    SampleManager::setDefaultDataFileOverride (library.getFile());
    // A preferences file of its own, so the window opens at 100 %.
    const juce::TemporaryFile preferencesFile (".prefs");
    Preferences::setFileLocation (preferencesFile.getFile());

    OstinelProcessor processor;
    processor.getSampleManager().loadAll (0);
    setPlain (processor, "auto_rhythm", 1.0f);
    setPlain (processor, "clappers", 8.0f);
    for (int step = 0; step < 16; ++step)
        setPlain (processor, "step_0_" + juce::String (step), 1.0f);

    RenderThread audio (processor);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<PaintCounter> paints;
    if (withEditor)
    {
        editor.reset (processor.createEditor());
        paints = std::make_unique<PaintCounter> (*editor);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    // Two seconds to open the window and reach a steady state, then the
    // measured span, in the framework's own (blocking) dispatch loop.
    struct Snapshot
    {
        double wall, process, message, audio;
        int blocks, paints;
    };
    const auto snapshot = [&]
    {
        return Snapshot{juce::Time::getMillisecondCounterHiRes() / 1000.0,
                        processCpuSeconds(),
                        threadCpuSeconds(),
                        audio.cpuSeconds(),
                        audio.blocksRendered(),
                        paints != nullptr ? paints->paints : 0};
    };
    Snapshot start{}, end{};
    juce::Timer::callAfterDelay (2000, [&] { start = snapshot(); });
    juce::Timer::callAfterDelay (2000 + static_cast<int> (seconds * 1000.0),
                                 [&]
                                 {
                                     end = snapshot();
                                     juce::MessageManager::getInstance()->stopDispatchLoop();
                                 });
    juce::MessageManager::getInstance()->runDispatchLoop();

    const auto wall = end.wall - start.wall;
    const auto processCpu = end.process - start.process;
    const auto messageCpu = end.message - start.message;
    const auto audioCpu = end.audio - start.audio;
    const auto blocks = end.blocks - start.blocks;
    const auto painted = end.paints - start.paints;

    const auto percent = [wall] (double cpu) { return 100.0 * cpu / wall; };
    std::printf ("editor:              %s\n", withEditor ? "open" : "none");
    std::printf ("wall time:           %.2f s\n", wall);
    std::printf ("audio blocks:        %d (%.1f %% of real time)\n", blocks,
                 100.0 * blocks * RenderThread::blockSize / RenderThread::sampleRate / wall);
    std::printf ("window paints:       %d (%.1f per second)\n", painted, painted / wall);
    std::printf ("process CPU:         %.3f s = %.2f %% of a core\n", processCpu, percent (processCpu));
    std::printf ("audio thread CPU:    %.3f s = %.2f %% of a core\n", audioCpu, percent (audioCpu));
    std::printf ("message thread CPU:  %.3f s = %.2f %% of a core\n", messageCpu, percent (messageCpu));
    std::printf ("process minus audio: %.3f s = %.2f %% of a core\n", processCpu - audioCpu,
                 percent (processCpu - audioCpu));

    paints.reset();
    editor.reset();
    return 0;
}
