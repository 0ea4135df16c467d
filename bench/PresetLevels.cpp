// How loud every program plays with the installed clap library: single notes
// of each clap type at velocities 127, 96, 64 and 32, all four types at once,
// one bar of the rhythm, the soft steps against the accents, and whether the
// level ever falls as the velocity rises (1 to 127 in steps of 16). Prints the
// Markdown tables of docs/presets.md; bench/preset-levels.sh puts them there.
//
//   build/bench/preset_levels [--library FILE] [--hits N] [--seeds N] [--preset FILE]...
//
// --preset measures preset files instead of the programs (while tuning one);
// --quick 1 sweeps only the velocities shown.

#include "common/PresetLevels.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"
#include "plugin/ParameterLayout.h"
#include "prefs/UserPresets.h"
#include "samples/SampleManager.h"

#include <juce_events/juce_events.h>

#include <array>
#include <iostream>

namespace
{
// A drop this small is rounding, not a fall.
constexpr double fallTolerance = 0.05;

juce::String db (double value, int decimals = 1)
{
    return value <= -199.0 ? juce::String ("silent") : juce::String (value, decimals).replace ("-", "\u2212");
}

std::vector<int> sweepVelocities()
{
    std::vector<int> v{1};
    for (int k = 16; k < 127; k += 16)
        v.push_back (k);
    v.push_back (127);
    return v;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    int hits = 13, seeds = 2;
    bool quick = false;
    std::vector<PresetValues> presets;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--library")
            SampleManager::setDefaultDataFileOverride (juce::File::getCurrentWorkingDirectory().getChildFile (value));
        else if (option == "--hits")
            hits = std::max (1, value.getIntValue());
        else if (option == "--seeds")
            seeds = std::max (1, value.getIntValue());
        else if (option == "--quick")
            quick = value != "0";
        else if (option == "--preset")
        {
            auto loaded = UserPresets::load (juce::File::getCurrentWorkingDirectory().getChildFile (value));
            if (!loaded.preset.has_value())
            {
                std::cerr << "preset_levels: " << value << ": " << loaded.error << "\n";
                return 2;
            }
            presets.push_back (std::move (*loaded.preset));
        }
    }

    // Holds the shared library loaded for all the renders.
    const juce::SharedResourcePointer<SampleManager> library;
    library->loadAll (0);
    if (library->getState() != SampleManager::loaded)
    {
        std::cerr << "preset_levels: the clap library could not be loaded: " << library->getErrorMessage() << "\n";
        return 1;
    }

    if (presets.empty())
    {
        OstinelProcessor programs;
        for (int i = 0; i < programs.getNumPrograms(); ++i)
            presets.push_back (*programs.getProgram (i));
    }
    const auto velocities = quick ? std::vector<int>{32, 64, 96, 127} : sweepVelocities();
    const std::array<int, 4> shown{127, 96, 64, 32};

    juce::String summary, detail;
    summary << "| preset | type | note 127 peak | note 127 loudness | four at once | rhythm peak | "
               "softer steps below the accents | velocity never lowers the level |\n"
               "| --- | --- | --- | --- | --- | --- | --- | --- |\n";
    detail << "| preset | Basic | Bright | Soft | Snap |\n| --- | --- | --- | --- | --- |\n";

    for (const auto& preset : presets)
    {
        const auto name = preset.name;
        std::cerr << "measuring " << name << "\n";

        int soundIndex = 0;
        while (parameterIDAt (soundIndex) != ParamIDs::sound)
            ++soundIndex;
        const int type = static_cast<int> (
            parameterRangeAt (soundIndex).convertFrom0to1 (preset.values[static_cast<size_t> (soundIndex)]));

        // The sweep, per clap type: mean peak and loudness at each velocity.
        juce::String falls, cells;
        PresetLevels::Notes own127;
        for (int sound = 0; sound < 4; ++sound)
        {
            std::vector<PresetLevels::Notes> sweep;
            for (const int velocity : velocities)
                sweep.push_back (PresetLevels::notes (preset, sound, velocity, hits, 1));
            if (sound == type)
                own127 = sweep.back();

            for (size_t i = 1; i < sweep.size(); ++i)
            {
                const double peakDrop = sweep[i - 1].peakDb - sweep[i].peakDb;
                const double loudnessDrop = sweep[i - 1].loudness - sweep[i].loudness;
                if (peakDrop > fallTolerance || loudnessDrop > fallTolerance)
                    falls << (falls.isEmpty() ? "" : "; ") << clapTypeNames[static_cast<size_t> (sound)] << " "
                          << velocities[i - 1] << "\u2192" << velocities[i] << " peak " << db (-peakDrop, 2)
                          << " dB, loudness " << db (-loudnessDrop, 2) << " dB";
            }

            juce::StringArray peaks;
            for (const int velocity : shown)
            {
                const auto at = std::find (velocities.begin(), velocities.end(), velocity) - velocities.begin();
                peaks.add (db (sweep[static_cast<size_t> (at)].peakDb));
            }
            cells << " " << peaks.joinIntoString (" / ") << " |";
        }
        detail << "| " << name << " |" << cells << "\n";

        const auto four = PresetLevels::notes (preset, -1, 127, hits, 1);

        // Softer steps against the accents (the program's highest level).
        const auto steps = PresetLevels::steps (preset, seeds);
        const auto accents = PresetLevels::accentsOf (steps);
        const int top = accents.level;
        const double accent = accents.peakDb;
        double lowest = 0, highest = -200;
        bool anySoft = false;
        for (const auto& s : steps)
            if (s.level < top)
            {
                lowest = std::min (lowest, s.peakDb - accent);
                highest = std::max (highest, s.peakDb - accent);
                anySoft = true;
            }
        const juce::String soft = !anySoft            ? juce::String ("none")
                                  : lowest == highest ? db (lowest) + " dB"
                                                      : db (lowest) + " to " + db (highest) + " dB";

        summary << "| " << name << " | " << clapTypeNames[static_cast<size_t> (type)] << " | " << db (own127.peakDb)
                << " dBFS | " << db (own127.loudness) << " LUFS | " << db (four.maxPeakDb) << " dBFS | "
                << db (PresetLevels::rhythmPeakDb (preset, 1)) << " dBFS | " << soft << " | "
                << (falls.isEmpty() ? juce::String ("yes") : "no: " + falls) << " |\n";
    }

    std::cout << summary << "\nPeaks of single notes at velocity 127 / 96 / 64 / 32 (dBFS, mean of " << hits
              << " hits):\n\n"
              << detail;
    return 0;
}
