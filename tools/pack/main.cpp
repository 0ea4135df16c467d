// ostinel-pack: builds the scrambled data file of recordings from a folder of
// WAV files, or unpacks one.

#include "Packer.h"
#include "common/CommandLine.h"
#include "common/TerminalProgress.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* usage = "usage: ostinel-pack FOLDER DATAFILE [--deflate[=LEVEL]]\n"
                              "       ostinel-pack --extract DATAFILE FOLDER\n"
                              "       ostinel-pack --version\n";

int finish (const juce::StringArray& problems)
{
    for (const auto& problem : problems)
        std::cerr << problem << "\n";

    if (!problems.isEmpty())
        std::cerr << problems.size() << (problems.size() == 1 ? " problem" : " problems") << ", nothing written\n";

    return problems.isEmpty() ? 0 : 1;
}

juce::File fileArgument (const std::string& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument.c_str()));
}

// The arguments the command line gave, options and values (CLI11's
// count_all() adds one for the program itself).
std::size_t argumentsGiven (const CLI::App& app)
{
    std::size_t count = 0;
    for (const auto* option : app.get_options())
        count += option->count();
    return count;
}
} // namespace

int main (int argc, char** argv)
{
    CLI::App app;
    app.set_help_flag();
    bool version = false, extract = false;
    std::string deflate;
    std::vector<std::string> files;
    app.add_flag ("--version", version);
    app.add_flag ("--extract", extract);
    // --deflate alone is level 6; --deflate=LEVEL takes the level in the same argument.
    app.add_flag ("--deflate{6}", deflate);
    app.add_option ("files", files);

    if (!parseCommandLine (app, argc, argv))
    {
        std::cerr << usage;
        return 2;
    }

    const auto deflated = app.count ("--deflate");
    if (version && argumentsGiven (app) == 1)
    {
        std::cout << "ostinel-pack format: " << Packer::formatDescription() << "\n";
        return 0;
    }

    if (extract && !version && deflated == 0 && files.size() == 2 && argumentsGiven (app) == 3)
    {
        TerminalProgress progress ("Extracting");
        return finish (Packer::extract (fileArgument (files[0]), fileArgument (files[1]),
                                        [&progress] (double f) { progress.update (f); }));
    }

    // A level is one digit, 1 to 9; "--deflate=abc" is a mistake, not level 0.
    const bool levelOk =
        deflated == 0 || (deflated == 1 && deflate.size() == 1 && juce::String (deflate).containsOnly ("123456789"));
    if (version || extract || files.size() != 2 || !levelOk)
    {
        std::cerr << usage;
        return 2;
    }
    const int level = deflated > 0 ? juce::String (deflate).getIntValue() : 0;

    TerminalProgress checking ("Checking");
    TerminalProgress writing ("Packing ");
    return finish (Packer::pack (
        fileArgument (files[0]), fileArgument (files[1]), level, [&checking] (double f) { checking.update (f); },
        [&checking, &writing] (double f)
        {
            checking.finish();
            writing.update (f);
        }));
}
