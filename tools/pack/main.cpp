// ostinel-pack: builds the scrambled data file of recordings from a folder of
// WAV files, or unpacks one.

#include "Packer.h"
#include "common/TerminalProgress.h"

#include <iostream>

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

juce::File fileArgument (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 1 && args[0] == "--version")
    {
        std::cout << "ostinel-pack format: " << Packer::formatDescription() << "\n";
        return 0;
    }

    if (args.size() == 3 && args[0] == "--extract")
    {
        TerminalProgress progress ("Extracting");
        return finish (Packer::extract (fileArgument (args[1]), fileArgument (args[2]),
                                        [&progress] (double f) { progress.update (f); }));
    }

    int level = 0;
    if (args.size() == 3 && args[2].startsWith ("--deflate"))
    {
        // A level is one digit, 1 to 9; "--deflate=abc" is a mistake, not level 0.
        const auto text = args[2].fromFirstOccurrenceOf ("=", false, false);
        level = args[2] == "--deflate" ? 6
                : args[2].startsWith ("--deflate=") && text.length() == 1 && text.containsOnly ("123456789")
                    ? text.getIntValue()
                    : -1;
        args.remove (2);
    }

    if (args.size() != 2 || args[0].startsWith ("-") || !juce::isPositiveAndNotGreaterThan (level, 9))
    {
        std::cerr << usage;
        return 2;
    }

    TerminalProgress checking ("Checking");
    TerminalProgress writing ("Packing ");
    return finish (Packer::pack (
        fileArgument (args[0]), fileArgument (args[1]), level, [&checking] (double f) { checking.update (f); },
        [&checking, &writing] (double f)
        {
            checking.finish();
            writing.update (f);
        }));
}
