// ostinel-claps: synthesises the factory library of recorded claps, or
// measures a library folder against its acoustic targets.

#include "EnginePlayer.h"
#include "EngineReport.h"
#include "LibraryGenerator.h"
#include "LibraryReport.h"
#include "Packer.h"
#include "ReportImage.h"
#include "common/TerminalProgress.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>
#include <optional>

namespace
{
constexpr const char* usage = "usage: ostinel-claps FOLDER [--seed N]\n"
                              "       ostinel-claps --report FOLDER [--png FILE]\n"
                              "       ostinel-claps --played DATAFILE [--png FILE]\n"
                              "       ostinel-claps --version\n";

juce::File fileArgument (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

int missedTargets (const std::vector<LibraryReport::Target>& targets)
{
    return static_cast<int> (std::count_if (targets.begin(), targets.end(), [] (const auto& t) { return !t.met; }));
}

// Plays claps of the data file through the instrument; nullopt (with the
// reason printed) when the library cannot be loaded.
std::optional<EngineReport::Report> measurePlayed (const juce::File& dataFile)
{
    const EnginePlayer player (dataFile);
    if (const auto problem = player.problem(); problem.isNotEmpty())
    {
        std::cerr << "The instrument cannot load " << dataFile.getFullPathName() << ": " << problem << "\n";
        return std::nullopt;
    }
    return EngineReport::measure (player);
}

bool writeImage (const LibraryReport::Report* library, const EngineReport::Report* played, const juce::File& png)
{
    if (writeReportImage (library, played, png))
    {
        std::cout << "Summary image: " << png.getFullPathName() << "\n";
        return true;
    }
    std::cerr << "Cannot write " << png.getFullPathName() << "\n";
    return false;
}

int report (const juce::File& folder, juce::File png)
{
    if (!folder.isDirectory())
    {
        std::cerr << "No such folder: " << folder.getFullPathName() << "\n";
        return 1;
    }

    LibraryReport::Report result;
    {
        TerminalProgress progress ("Measuring");
        result = LibraryReport::measure (folder, [&progress] (double f) { progress.update (f); });
    }

    std::cout << LibraryReport::describe (result);
    if (!result.problems.isEmpty())
        return 1;

    // The instrument reads data files only: the folder is packed into a
    // temporary one first.
    const juce::TemporaryFile dataFile (".bin");
    if (const auto problems = Packer::pack (folder, dataFile.getFile()); !problems.isEmpty())
    {
        std::cerr << problems.joinIntoString ("\n") << "\n";
        return 1;
    }

    const auto played = measurePlayed (dataFile.getFile());
    if (played)
        std::cout << EngineReport::describe (*played);

    if (png == juce::File())
        png = folder.getChildFile ("report.png");
    writeImage (&result, played ? &*played : nullptr, png);

    return played && missedTargets (result.targets) == 0 && missedTargets (played->targets) == 0 ? 0 : 1;
}

int reportPlayed (const juce::File& dataFile, const juce::File& png)
{
    if (!dataFile.existsAsFile())
    {
        std::cerr << "No such data file: " << dataFile.getFullPathName() << "\n";
        return 1;
    }

    const auto played = measurePlayed (dataFile);
    if (!played)
        return 1;

    std::cout << EngineReport::describe (*played);
    if (png != juce::File())
        writeImage (nullptr, &*played, png);
    return missedTargets (played->targets) == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    // Fonts for the summary image need the framework's GUI side.
    const juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 1 && args[0] == "--version")
    {
        std::cout << "ostinel-claps model " << LibraryGenerator::modelVersion << "\n";
        return 0;
    }

    if (args.size() >= 2 && args[0] == "--report")
    {
        if (args.size() == 2)
            return report (fileArgument (args[1]), {});
        if (args.size() == 4 && args[2] == "--png")
            return report (fileArgument (args[1]), fileArgument (args[3]));
        std::cerr << usage;
        return 2;
    }

    if (args.size() >= 2 && args[0] == "--played")
    {
        if (args.size() == 2)
            return reportPlayed (fileArgument (args[1]), {});
        if (args.size() == 4 && args[2] == "--png")
            return reportPlayed (fileArgument (args[1]), fileArgument (args[3]));
        std::cerr << usage;
        return 2;
    }

    auto seed = LibraryGenerator::defaultSeed;
    if (args.size() == 3 && args[1] == "--seed" && args[2].containsOnly ("0123456789") && args[2].isNotEmpty())
        seed = static_cast<std::uint32_t> (args[2].getLargeIntValue());
    else if (args.size() != 1 || args[0].startsWith ("-"))
    {
        std::cerr << usage;
        return 2;
    }

    juce::StringArray problems;
    {
        TerminalProgress progress ("Synthesising");
        problems =
            LibraryGenerator::generate (fileArgument (args[0]), seed, [&progress] (double f) { progress.update (f); });
    }

    for (const auto& p : problems)
        std::cerr << p << "\n";
    return problems.isEmpty() ? 0 : 1;
}
