/*
 * Starts the program named by OSTINEL_ARTWORK with the given arguments, collects stdout and stderr
 * together, then waits up to 120 seconds; a process that fails to start yields exit code -1 and
 * empty output.
 */
#pragma once

// Runs ostinel-artwork as a process, as the build does.

#include <juce_core/juce_core.h>

struct ArtworkRun
{
    int exitCode = -1;
    juce::String output;
};

inline ArtworkRun runArtwork (const juce::StringArray& args)
{
    juce::StringArray command{OSTINEL_ARTWORK};
    command.addArray (args);
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    ArtworkRun run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}
