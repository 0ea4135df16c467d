#pragma once

#include <atomic>

class InitThread;
class EngineSettings;
class Sequencer;

// What a parameter change reaches: the processor's engine settings, its
// rhythm, the thread that loads the library (null when none runs) and the
// output gain the audio thread ramps to. The processor builds one; the
// parameter table's change functions write through it.
struct ParameterTargets
{
    EngineSettings& settings;
    Sequencer& sequencer;
    const std::atomic<InitThread*>& initThread;
    std::atomic<float>& outputGain;
};
