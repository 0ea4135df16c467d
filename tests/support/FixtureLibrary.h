#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

// Writes a complete scrambled data file of all 714 recordings (optionally
// leaving some names out), each `frames` frames long; close mics ("R", "C")
// mono, "A" and "E" stereo, as the factory library has them. The WAVs hold
// 32-bit float samples, so every value comes back exactly.
// sample (key, channel, frame) gives each sample value
// (key = SampleManager::makeKey (group, layer, mic, take)).
// replaceEntries stores the given bytes under an entry name instead of the
// generated WAV (for corrupt or unusual entries); names not in the library
// are added as extra entries.
void writeFixtureLibrary (const juce::File& dataFile, int frames,
                          std::function<float (int key, int channel, int frame)> sample,
                          const juce::StringArray& omitEntries = {},
                          const std::map<juce::String, juce::MemoryBlock>& replaceEntries = {});

// Flips `bytes` bytes in the middle of an entry's stored data, leaving its
// sizes and the archive intact: damage only a checksum can tell.
void damageEntryData (const juce::File& dataFile, const juce::String& entryName, int bytes);

// A complete library whose every recording is a short loud click (a decaying
// step of 0.1 s), for tests that time claps in what a built program plays.
void writeClickLibrary (const juce::File& dataFile);

// The data file every processor of a test program reads unless a test points
// it at a fixture: a path that never exists, so no result depends on a
// library installed on the machine.
juce::File absentLibrary();
