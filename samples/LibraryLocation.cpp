#include "samples/LibraryLocation.h"

namespace
{
juce::File inLibraryFolder (const juce::File& base)
{
    return base.getChildFile ("Tesselby").getChildFile ("Ostinel").getChildFile ("OSLData.bin");
}

// Paths in the home folder are shown from "~", so they fit the display.
juce::String shown (const juce::File& file)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return file.isAChildOf (home) ? "~/" + file.getRelativePathFrom (home) : file.getFullPathName();
}
} // namespace

namespace LibraryLocation
{
juce::File userFile()
{
#if JUCE_LINUX || JUCE_BSD
    // Only an absolute XDG_DATA_HOME counts; otherwise the standard default.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto base =
        juce::File::isAbsolutePath (xdg)
            ? juce::File (xdg)
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return inLibraryFolder (base);
#else
    return inLibraryFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
#endif
}

juce::File systemFile()
{
    return inLibraryFolder (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
}

Candidates installed() { return {userFile(), systemFile()}; }

juce::File find (const Candidates& candidates)
{
    for (const auto& file : {candidates.user, candidates.system})
        if (file.exists())
            return file;
    return {};
}

juce::String notFoundMessage (const Candidates& candidates)
{
    return "No clap library found in\n" + shown (candidates.user) + "\nor " + shown (candidates.system) +
           "\nInstall the package or run install.sh";
}
} // namespace LibraryLocation
