// Writes one recording of a clap library as a 24-bit WAV, so that another
// sampler can play the very same material in a timing comparison
// (bench/peer-render.sh). RATE other than the library's own resamples it
// (Lagrange interpolation), so that the other sampler need not.
//
//   export_recording OUT.wav GROUP LAYER MIC TAKE RATE [DATAFILE]
//
// Without DATAFILE the installed library is read, as the plug-in would.
#include "samples/RecordingCatalogue.h"
#include "samples/RecordingDecoder.h"
#include "samples/SampleManager.h"
#include "samples/WavEncoding.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 7 && argc != 8)
    {
        std::fprintf (stderr, "usage: export_recording OUT.wav GROUP LAYER MIC TAKE RATE [DATAFILE]\n");
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File out (cwd.getChildFile (argv[1]));
    const int group = juce::String (argv[2]).getIntValue();
    const int layer = juce::String (argv[3]).getIntValue();
    const int mic = juce::String (argv[4]).getIntValue();
    const int take = juce::String (argv[5]).getIntValue();
    const double rate = juce::String (argv[6]).getDoubleValue();
    const juce::File library = argc == 8 ? cwd.getChildFile (argv[7]) : SampleManager::getInstalledDataFile();

    if (rate < 8000.0 || rate > 384000.0)
    {
        std::fprintf (stderr, "export_recording: RATE must be from 8000 to 384000 Hz\n");
        return 2;
    }

    if (RecordingCatalogue::slotOf (SampleManager::makeKey (group, layer, mic, take)) < 0)
    {
        std::fprintf (stderr, "export_recording: the library has no recording %d/%d/%d/%d\n", group, layer, mic, take);
        return 2;
    }

    SampleManager manager (library);
    SampleManager::GroupSet groups;
    groups.set (static_cast<size_t> (group));
    manager.restrictToGroups (groups);
    manager.loadAll (group);

    const auto* recording = manager.getSample (group, layer, mic, take);
    if (recording == nullptr)
    {
        std::fprintf (stderr, "export_recording: %s\n", manager.getErrorMessage().toRawUTF8());
        return 1;
    }

    const double ratio = RecordingDecoder::sampleRate / rate;
    const int frames = static_cast<int> (recording->getNumSamples() / ratio);
    juce::AudioBuffer<float> resampled (recording->getNumChannels(), frames);
    for (int ch = 0; ch < recording->getNumChannels(); ++ch)
    {
        juce::LagrangeInterpolator interpolator;
        interpolator.process (ratio, recording->getReadPointer (ch), resampled.getWritePointer (ch), frames);
    }

    const auto wav = encodeWav (resampled, 24, rate);
    if (!out.replaceWithData (wav.getData(), wav.getSize()))
    {
        std::fprintf (stderr, "export_recording: cannot write %s\n", out.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
