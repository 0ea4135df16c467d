// Writes a small complete clap library for tests that run the built programs:
// every recording a short loud click.
//
//   write_fixture_library FILE

#include "support/FixtureLibrary.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: write_fixture_library FILE\n";
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    writeClickLibrary (file);
    return 0;
}
