/*
 * Decodes one WAV file held in memory into a float buffer of its frames plus trailing zero frames,
 * and refuses damaged headers before the large allocation. The bytes flow through a
 * MemoryInputStream wrapped in ShortReadDetector, which the format manager's reader then owns. The
 * header is checked in order: channel count, length, and whether the claimed frames fit in the
 * bytes given. Only then is the buffer made, through the caller's BufferMaker or on the heap. It
 * is filled, rejected if any read came back short, and its padding is cleared.
 */
#include "samples/RecordingDecoder.h"

namespace
{
// Passes reads through and remembers whether one came back short, which the
// WAV reader itself hides by filling the gap with silence.
class ShortReadDetector : public juce::InputStream
{
public:
    explicit ShortReadDetector (std::unique_ptr<juce::InputStream> s)
        : source (std::move (s))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    // A read that returns fewer bytes than asked sets the flag; the stream's end is not treated
    // differently, so any short read during the sample read counts as damage.
    int read (void* destBuffer, int maxBytesToRead) override
    {
        const auto bytesRead = source->read (destBuffer, maxBytesToRead);
        if (bytesRead < maxBytesToRead)
            sawShortRead = true;
        return bytesRead;
    }

    bool sawShortRead = false;

private:
    std::unique_ptr<juce::InputStream> source;
};
} // namespace

namespace RecordingDecoder
{
Result decode (juce::AudioFormatManager& formats, const void* data, size_t numBytes, const BufferMaker& makeBuffer)
{
    Result result;

    auto detectorOwner =
        std::make_unique<ShortReadDetector> (std::make_unique<juce::MemoryInputStream> (data, numBytes, false));
    // This reference stays usable after ownership moves into the reader on the next line, because
    // the flag must be read after the reader has read the sample data.
    auto& detector = *detectorOwner;

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (detectorOwner)));
    if (reader == nullptr)
    {
        result.problem = "not a readable WAV file";
        return result;
    }

    // These are recorded before the checks below, so a file refused for its channels, length or
    // size still reports its rate and depth.
    result.fileSampleRate = reader->sampleRate;
    result.bitsPerSample = static_cast<int> (reader->bitsPerSample);

    const auto channels = static_cast<int> (reader->numChannels);
    const auto frames = reader->lengthInSamples;

    // More channels than the players use is refused too: beyond a few hundred
    // the WAV reader cannot hold one frame in its block buffer and never finishes.
    if (channels < 1 || channels > maxChannels)
    {
        result.problem = juce::String (channels) + " channels (mono or stereo expected)";
        return result;
    }

    if (frames > maxFrames)
    {
        result.problem = "longer than 60 s";
        return result;
    }

    // Example: stereo at 24 bits gives 2 × 24 / 8 = 6 bytes per frame, so a header claiming 1000
    // frames needs at least 6000 bytes. A depth below 8 bits gives 0 and is refused. The header's
    // own bytes are not subtracted, so this is an upper bound.
    const auto bytesPerFrame = static_cast<juce::int64> (channels) * reader->bitsPerSample / 8;
    if (bytesPerFrame <= 0 || frames * bytesPerFrame > static_cast<juce::int64> (numBytes))
    {
        result.problem = "the header claims more frames than the file holds";
        return result;
    }

    // frames is at most maxFrames here, so adding the padding cannot overflow int.
    const int length = static_cast<int> (frames) + paddingFrames;
    auto buffer =
        makeBuffer ? makeBuffer (channels, length) : std::make_unique<juce::AudioBuffer<float>> (channels, length);
    if (buffer == nullptr)
    {
        result.problem = "no memory for the decoded recording";
        return result;
    }

    // Cleared so that only short reads of the sample data count, not any made while the header was
    // parsed.
    detector.sawShortRead = false;
    if (!reader->read (buffer.get(), 0, static_cast<int> (frames), 0, true, true) || detector.sawShortRead)
    {
        result.problem = "the file ends inside its sample data";
        return result;
    }

    // The buffer's contents are undefined when it is made, so the padding frames after the samples
    // must be zeroed here.
    buffer->clear (static_cast<int> (frames), paddingFrames);
    result.buffer = std::move (buffer);
    return result;
}
} // namespace RecordingDecoder
