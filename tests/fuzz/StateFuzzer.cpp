#include "FuzzSupport.h"

#include "plugin/OstinelProcessor.h"

#include <cmath>
#include <cstdint>

namespace
{
void checkParameters (OstinelProcessor& p)
{
    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        fuzzing::check (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "a parameter left its range");
    }
}
} // namespace

// Hosts hand back whatever bytes their project files hold. Whatever the block,
// the plug-in keeps valid parameters, its next save loads back to the same
// values, and the engine renders finite audio with what was loaded.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialise();

    OstinelProcessor processor;
    processor.setStateInformation (data, static_cast<int> (size));
    checkParameters (processor);

    // A save holds every parameter, so what the copy held before cannot matter
    // and one copy serves every input.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    static OstinelProcessor copy;
    copy.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        const auto* original = processor.getParameters()[i];
        const auto* loaded = copy.getParameters()[i];
        if (loaded->getValue() != original->getValue())
        {
            std::fprintf (stderr, "%s: saved %g, loaded back %g\n", original->getName (64).toRawUTF8(),
                          static_cast<double> (original->getValue()), static_cast<double> (loaded->getValue()));
            fuzzing::fail ("a saved state loads back to other values");
        }
    }

    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 3);
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            fuzzing::check (std::isfinite (buffer.getSample (ch, i)), "the loaded state renders non-finite audio");

    return 0;
}
