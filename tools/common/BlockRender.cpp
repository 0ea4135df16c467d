/*
 * Drives an AudioProcessor offline in consecutive blocks, calling prepare before and take after
 * each processBlock, with one buffer of at least two channels reused throughout.
 */
#include "BlockRender.h"

namespace BlockRender
{
bool run (juce::AudioProcessor& processor, juce::int64 totalSamples, int blockSize, const Prepare& prepare,
          const Take& take)
{
    const int channels = juce::jmax (2, processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        // totalSamples 1000 with blockSize 512 gives a block of 512 at 0, then one of 488 at 512.
        const int n = static_cast<int> (juce::jmin<juce::int64> (blockSize, totalSamples - start));
        // Shrinking keeps the allocation, so the last, shorter block allocates nothing.
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        midi.clear();

        prepare (midi, start, n);
        processor.processBlock (buffer, midi);

        // The first false from take ends the render at once.
        if (!take (buffer, start))
            return false;
    }
    return true;
}
} // namespace BlockRender
