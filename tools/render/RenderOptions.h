#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What ostinel-render was asked to do, read from its command line.
struct RenderOptions
{
    juce::File midiFile;      // --midi
    int rhythmBars = 0;       // --rhythm
    double bpm = 120.0;       // --bpm
    int timeSigNumerator = 4; // --time-sig
    int timeSigDenominator = 4;
    std::vector<std::pair<juce::String, juce::String>> settings; // --set ID=TEXT, in order
    juce::File stateFile;                                        // --state
    juce::String preset;                                         // --preset NAME or FILE
    juce::File saveStateFile;                                    // --save-state
    double sampleRate = 48000.0;                                 // --rate
    int blockSize = 512;                                         // --block
    double tailSeconds = 3.0;                                    // --tail
    std::optional<unsigned> seed;                                // --seed
    juce::File outFile;                                          // --out
    juce::File pluginFile;                                       // --plugin
    juce::File libraryFile;                                      // --library
    juce::File exportPatternFile;                                // --export-pattern
    bool listParams = false;                                     // --list-params
    bool listPresets = false;                                    // --list-presets
    bool help = false;                                           // --help
    bool quiet = false;                                          // --quiet: no progress bar
};

// Parses the arguments (without the program name). On a mistake, returns
// nothing and sets error to one line that names the problem.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

juce::String renderUsage();
