// ostinel-artwork OUTDIR: draws the panel's images and writes them as PNG files.
// ostinel-artwork --composite FILE [--scale 1|2]: writes a picture of the
// whole panel, every control at its default value on its place.

#include "ArtworkSet.h"
#include "Composite.h"
#include "PngFiles.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <stdexcept>

namespace
{
int usage()
{
    std::cerr << "usage: ostinel-artwork OUTDIR\n"
                 "       ostinel-artwork --composite FILE [--scale 1|2]\n";
    return 2;
}

juce::File argumentFile (const char* path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

int writeImages (const juce::File& folder)
{
    if (!folder.createDirectory())
    {
        std::cerr << "ostinel-artwork: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto set = ostinel::artwork::renderArtwork (ostinel::artwork::Typefaces::load());
    for (const auto& [name, image] : set)
    {
        juce::String error;
        if (!ostinel::artwork::writePng (image, folder.getChildFile (juce::String (name.data(), name.size())), error))
        {
            std::cerr << "ostinel-artwork: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int writeComposite (const juce::File& file, int scale)
{
    const auto set = ostinel::artwork::renderArtwork (ostinel::artwork::Typefaces::load());
    juce::String error;
    if (!ostinel::artwork::writePng (ostinel::artwork::composePanel (set, scale), file, error))
    {
        std::cerr << "ostinel-artwork: " << error << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Brings the framework up and, on the way out, frees its font caches, so
    // leak checkers in instrumented builds see a clean exit.
    const juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        const juce::StringArray args (argv + 1, argc - 1);

        if (args.size() == 1 && !args[0].startsWith ("-"))
            return writeImages (argumentFile (argv[1]));

        if ((args.size() == 2 || args.size() == 4) && args[0] == "--composite")
        {
            auto scale = 1;
            if (args.size() == 4)
            {
                if (args[2] != "--scale" || (args[3] != "1" && args[3] != "2"))
                    return usage();
                scale = args[3].getIntValue();
            }
            return writeComposite (argumentFile (argv[2]), scale);
        }

        return usage();
    }
    catch (const std::exception& e)
    {
        std::cerr << "ostinel-artwork: " << e.what() << "\n";
        return 1;
    }
}
