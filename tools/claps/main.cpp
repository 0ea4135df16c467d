// ostinel-claps: synthesises the factory library of recorded claps, or
// measures a library folder against its acoustic targets.

#include "EnginePlayer.h"
#include "EngineReport.h"
#include "LibraryGenerator.h"
#include "LibraryReport.h"
#include "Packer.h"
#include "ReportImage.h"
#include "common/CommandLine.h"
#include "common/TerminalProgress.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

namespace
{
// Printed for any command line that fits none of the forms, and main then returns 2.
constexpr const char* usage = "usage: ostinel-claps FOLDER [--seed N]\n"
                              "       ostinel-claps --report FOLDER [--png FILE]\n"
                              "       ostinel-claps --played DATAFILE [--png FILE]\n"
                              "       ostinel-claps --version\n";

// A relative argument resolves against the current working directory.
juce::File fileArgument (const std::string& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument.c_str()));
}

// Counts the targets whose met flag is false; the report forms exit with 0 only when these counts
// are zero.
int missedTargets (const std::vector<LibraryReport::Target>& targets)
{
    return static_cast<int> (std::count_if (targets.begin(), targets.end(), [] (const auto& t) { return !t.met; }));
}

// Plays claps of the data file through the instrument; nullopt (with the
// reason printed) when the library cannot be loaded.
std::optional<EngineReport::Report> measurePlayed (const juce::File& dataFile)
{
    // A non-empty problem() means the library failed to load, so it is measured only when
    // problem() is empty.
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

    // The inner block ends the TerminalProgress, whose destructor finishes its line before the
    // report is printed.
    LibraryReport::Report result;
    {
        TerminalProgress progress ("Measuring");
        result = LibraryReport::measure (folder, [&progress] (double f) { progress.update (f); });
    }

    std::cout << LibraryReport::describe (result);
    // Measurement problems stop the report before packing, with exit code 1.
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

    // Without --png the image goes to report.png in the folder. It is written even when playing
    // failed, with the library part only.
    if (png == juce::File())
        png = folder.getChildFile ("report.png");
    // writeImage's result is not used, so a failed image does not change the exit code.
    writeImage (&result, played ? &*played : nullptr, png);

    // Exit 0 needs the played measurement to exist and no missed target in either report.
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
    // Here an image is written only when --png was given.
    if (png != juce::File())
        writeImage (nullptr, &*played, png);
    return missedTargets (played->targets) == 0 ? 0 : 1;
}

// The arguments the command line gave, options and values (CLI11's
// count_all() adds one for the program itself).
std::size_t argumentsGiven (const CLI::App& app)
{
    // Sums how often every declared option was given, including the positional folder, so it can
    // be compared with the options a form allows.
    std::size_t count = 0;
    for (const auto* option : app.get_options())
        count += option->count();
    return count;
}
} // namespace

int main (int argc, char** argv)
{
    // Fonts for the summary image need the framework's GUI side.
    const juce::ScopedJuceInitialiser_GUI framework;

    CLI::App app;
    // Called with no name, which in CLI11 removes the help flag, so -h or --help is an unknown
    // option and ends in usage.
    app.set_help_flag();
    bool version = false;
    std::string reportFolder, playedFile, png, seedText, folder;
    app.add_flag ("--version", version);
    app.add_option ("--report", reportFolder);
    app.add_option ("--played", playedFile);
    app.add_option ("--png", png);
    app.add_option ("--seed", seedText);
    app.add_option ("folder", folder);

    // Any parse error, such as an unknown option or a missing value, prints usage and exits with
    // 2.
    if (!parseCommandLine (app, argc, argv))
    {
        std::cerr << usage;
        return 2;
    }

    // Each form takes its own options only, each at most once.
    const auto given = [&app] (std::initializer_list<const char*> allowed)
    {
        std::size_t count = 0;
        for (const auto* option : allowed)
        {
            if (app.count (option) > 1)
                return false;
            count += app.count (option);
        }
        return count == argumentsGiven (app);
    };
    // An empty File stands for "no --png". report replaces it with its default, and reportPlayed
    // then writes no image.
    const auto pngFile = png.empty() ? juce::File() : fileArgument (png);

    if (version && given ({"--version"}))
    {
        std::cout << "ostinel-claps model " << LibraryGenerator::modelVersion << "\n";
        return 0;
    }
    // The forms are tried in order: version, then report, then played. Anything else must be the
    // generate form.
    if (app.count ("--report") == 1 && given ({"--report", "--png"}))
        return report (fileArgument (reportFolder), pngFile);
    if (app.count ("--played") == 1 && given ({"--played", "--png"}))
        return reportPlayed (fileArgument (playedFile), pngFile);

    auto seed = LibraryGenerator::defaultSeed;
    // The seed must be non-empty and all decimal digits. The value is cast to 32 bits, so
    // 4294967297 becomes 1.
    const bool seedOk =
        app.count ("--seed") == 0 || (!seedText.empty() && juce::String (seedText).containsOnly ("0123456789"));
    if (app.count ("folder") != 1 || !given ({"folder", "--seed"}) || !seedOk)
    {
        std::cerr << usage;
        return 2;
    }
    if (app.count ("--seed") == 1)
        seed = static_cast<std::uint32_t> (juce::String (seedText).getLargeIntValue());

    juce::StringArray problems;
    {
        // Scoped like the report's progress, so the bar's line is finished before any problem is
        // printed.
        TerminalProgress progress ("Synthesising");
        problems =
            LibraryGenerator::generate (fileArgument (folder), seed, [&progress] (double f) { progress.update (f); });
    }

    for (const auto& p : problems)
        std::cerr << p << "\n";
    // Exit 1 when the generator reported any problem.
    return problems.isEmpty() ? 0 : 1;
}
