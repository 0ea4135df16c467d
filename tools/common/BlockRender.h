#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Plays a prepared processor block by block, as a host's offline bounce does:
// every block is cleared, given its MIDI and rendered, at least in stereo.
namespace BlockRender
{
// Before a block: adds the block's MIDI (positions from its first sample) and
// sets up anything else the block needs. `start` is the block's first sample
// in the whole render.
using Prepare = std::function<void (juce::MidiBuffer& midi, juce::int64 start, int numSamples)>;

// After a block: takes what it played (as long as the block); false stops
// the render.
using Take = std::function<bool (const juce::AudioBuffer<float>& block, juce::int64 start)>;

// Renders totalSamples samples in blocks of at most blockSize; false when
// take stopped it.
bool run (juce::AudioProcessor& processor, juce::int64 totalSamples, int blockSize, const Prepare& prepare,
          const Take& take);
} // namespace BlockRender
