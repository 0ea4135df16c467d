#include "OfflineRender.h"

namespace
{
class SchedulePlayHead : public juce::AudioPlayHead
{
public:
    explicit SchedulePlayHead (const MidiSchedule& s)
        : schedule (s)
    {
    }
    juce::Optional<PositionInfo> getPosition() const override { return schedule.positionAt (blockStart); }
    juce::int64 blockStart = 0;

private:
    const MidiSchedule& schedule;
};
} // namespace

bool OfflineRender::run (juce::AudioProcessor& processor, const MidiSchedule& schedule, juce::int64 totalSamples,
                         int blockSize, juce::AudioFormatWriter& writer, juce::String& error,
                         const std::function<void (double)>& progress)
{
    SchedulePlayHead playHead (schedule);
    processor.setPlayHead (&playHead);

    const int channels = juce::jmax (2, processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto& events = schedule.getEvents();
    size_t next = 0;

    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const int n = static_cast<int> (juce::jmin<juce::int64> (blockSize, totalSamples - start));
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        midi.clear();

        for (; next < events.size() && events[next].sample < start + n; ++next)
            midi.addEvent (events[next].message, static_cast<int> (events[next].sample - start));

        playHead.blockStart = start;
        processor.processBlock (buffer, midi);

        if (!writer.writeFromAudioSampleBuffer (buffer, 0, n))
        {
            error = "cannot write the output file (disk full?)";
            processor.setPlayHead (nullptr);
            return false;
        }
        if (progress)
            progress (static_cast<double> (start + n) / static_cast<double> (totalSamples));
    }

    processor.setPlayHead (nullptr);
    return true;
}
