// ostinel-claps: synthesises the factory library of recorded claps, or
// measures a library folder against its acoustic targets.

#include "LibraryGenerator.h"
#include "LibraryReport.h"
#include "ReportImage.h"
#include "common/TerminalProgress.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr const char* usage = "usage: ostinel-claps FOLDER [--seed N]\n"
                              "       ostinel-claps --report FOLDER [--png FILE]\n"
                              "       ostinel-claps --version\n";

juce::File fileArgument (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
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

    if (png == juce::File())
        png = folder.getChildFile ("report.png");

    if (writeReportImage (result, png))
        std::cout << "Summary image: " << png.getFullPathName() << "\n";
    else
        std::cerr << "Cannot write " << png.getFullPathName() << "\n";

    const auto missed =
        std::count_if (result.targets.begin(), result.targets.end(), [] (const auto& t) { return !t.met; });
    return result.problems.isEmpty() && missed == 0 ? 0 : 1;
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
