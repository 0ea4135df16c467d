/*
 * Renders a schedule through a processor as an offline bounce. It installs a play head that
 * reports the schedule's position, and BlockRender::run asks for each block's MIDI and then passes
 * on its audio. A BackgroundWriter writes that audio while later blocks render. The play head is
 * removed before run returns.
 */
#include "OfflineRender.h"

#include "BackgroundWriter.h"
#include "common/BlockRender.h"

#include <algorithm>
#include <cmath>

namespace
{
class SchedulePlayHead : public juce::AudioPlayHead
{
public:
    explicit SchedulePlayHead (const MidiSchedule& s)
        : schedule (s)
    {
    }
    // blockStart is set in the MIDI callback, so the position reported is the one at the current
    // block's first sample.
    juce::Optional<PositionInfo> getPosition() const override { return schedule.positionAt (blockStart); }
    juce::int64 blockStart = 0;

private:
    const MidiSchedule& schedule;
};
} // namespace

bool OfflineRender::run (juce::AudioProcessor& processor, const MidiSchedule& schedule, juce::int64 totalSamples,
                         int blockSize, juce::AudioFormatWriter& writer, juce::String& error,
                         const std::function<void (double)>& progress, Clipping* clipping)
{
    SchedulePlayHead playHead (schedule);
    processor.setPlayHead (&playHead);

    const auto& events = schedule.getEvents();
    size_t next = 0;
    // Encoding and writing overlap the rendering of the next chunk.
    BackgroundWriter output (writer, static_cast<int> (writer.getNumChannels()));

    const bool rendered = BlockRender::run (
        processor, totalSamples, blockSize,
        [&] (juce::MidiBuffer& midi, juce::int64 start, int n)
        {
            // The events are sorted by sample, and next carries over from block to block, so each
            // event is added once, at its offset. For example, an event at sample 1030 in a block
            // starting at 1024 lands at offset 6.
            for (; next < events.size() && events[next].sample < start + n; ++next)
                midi.addEvent (events[next].message, static_cast<int> (events[next].sample - start));
            playHead.blockStart = start;
        },
        [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
        {
            const int n = block.getNumSamples();
            // Every channel is scanned; a sample of exactly 1.0 raises the peak but is not counted
            // as clipped.
            if (clipping != nullptr)
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const float x = std::abs (block.getSample (ch, i));
                        clipping->peak = std::max (clipping->peak, x);
                        clipping->samples += x > 1.0f ? 1 : 0;
                    }
            if (!output.write (block))
                return false;
            if (progress)
                progress (static_cast<double> (start + n) / static_cast<double> (totalSamples));
            return true;
        });

    // finish runs even when rendering stopped early, so the thread is joined and the queued chunks
    // are written before the play head is removed.
    const bool written = output.finish() && rendered;
    processor.setPlayHead (nullptr);
    if (!written)
        error = "cannot write the output file (disk full?)";
    return written;
}
