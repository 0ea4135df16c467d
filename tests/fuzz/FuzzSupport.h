#pragma once

#include "samples/SampleManager.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's entry point, defined by each target.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Shared set-up of the fuzz targets: the framework's message manager (the
// processor's timers need it) and a shared sample library that fails at once,
// so processors never start loading threads or read files while fuzzing.
namespace fuzzing
{
inline void initialise()
{
    // Never shut down: libFuzzer ends with exit(), and the framework's own
    // statics created after a static initialiser would be gone before its
    // destructor ran.
    static const bool initialised = []
    {
        juce::initialiseJuce_GUI();
        // Refused inputs are logged; millions of lines would only slow the run.
        static struct : juce::Logger
        {
            void logMessage (const juce::String&) override {}
        } silent;
        juce::Logger::setCurrentLogger (&silent);
        SampleManager::setDefaultDataFileOverride (juce::File ("/nonexistent/ostinel-fuzz/OSLData.bin"));
        return true;
    }();
    static const juce::SharedResourcePointer<SampleManager> library;
    (void) initialised;
}

// A broken promise of the code under test: report it and stop with a crash,
// which libFuzzer records with the input that caused it.
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (!condition)
        fail (what);
}
} // namespace fuzzing
