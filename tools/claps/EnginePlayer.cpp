/*
 * Renders single notes offline through a freshly made instrument processor. The constructor points
 * the shared sample library at the given file in the first member's initialiser, before the
 * library member is made, and then loads it. play sets one clapper and turns the rhythm off, then
 * renders in 512-sample blocks with a note-on at the start. It collects the stereo output of the
 * blocks into one buffer.
 */
#include "EnginePlayer.h"

#include "common/BlockRender.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

namespace
{
constexpr int blockSize = 512;

// Setting the value by its text goes through the same conversion a host uses.
void set (OstinelProcessor& processor, const char* id, const juce::String& text)
{
    if (auto* parameter = processor.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

juce::File madeDefault (const juce::File& dataFile)
{
    SampleManager::setDefaultDataFileOverride (dataFile);
    return dataFile;
}
} // namespace

EnginePlayer::EnginePlayer (const juce::File& file)
    : dataFile (madeDefault (file))
{
    library->loadAll (-1);
}

EnginePlayer::~EnginePlayer() = default;

juce::String EnginePlayer::problem() const
{
    return library->getState() == SampleManager::loaded ? juce::String() : library->getErrorMessage();
}

juce::AudioBuffer<float> EnginePlayer::play (int note, int velocity, double seconds) const
{
    const auto processor = std::make_unique<OstinelProcessor>();
    set (*processor, ParamIDs::clappers, "1");
    // The rhythm would only add claps of its own; the sound of a note is untouched.
    set (*processor, ParamIDs::autoRhythm, "Off");
    processor->setNonRealtime (true);
    processor->prepareToPlay (sampleRate, blockSize);

    // Truncated to whole samples: 1 s gives 48000.
    const auto total = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> out (2, total);

    BlockRender::run (
        *processor, total, blockSize,
        [&] (juce::MidiBuffer& midi, juce::int64 start, int)
        {
            // Only the first block starts at 0, so exactly one note-on is sent, at its first
            // sample.
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)), 0);
        },
        [&] (const juce::AudioBuffer<float>& block, juce::int64 start)
        {
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, static_cast<int> (start), block, ch, 0, block.getNumSamples());
            return true;
        });

    processor->releaseResources();
    return out;
}
