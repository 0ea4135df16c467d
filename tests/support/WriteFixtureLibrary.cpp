// Writes a small complete clap library for tests that run the built programs:
// every recording a short loud click.
//
//   write_fixture_library FILE

#include "support/FixtureLibrary.h"

#include <cmath>
#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: write_fixture_library FILE\n";
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    writeFixtureLibrary (file, 4800,
                         [] (int, int, int frame) { return 0.5f * std::exp (static_cast<float> (-frame) / 400.0f); });
    return 0;
}
