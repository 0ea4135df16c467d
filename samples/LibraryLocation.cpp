#include "samples/LibraryLocation.h"

namespace
{
constexpr const char* dataFileName = "OSLData.bin";

juce::File inProductFolder (const juce::File& base) { return base.getChildFile ("Tesselby").getChildFile ("Ostinel"); }

// Paths in the home folder are shown from "~", so they fit the display.
// Windows has no such shorthand: its paths are shown whole.
juce::String shown (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.getFullPathName();
#else
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return file.isAChildOf (home) ? "~/" + file.getRelativePathFrom (home) : file.getFullPathName();
#endif
}
} // namespace

namespace LibraryLocation
{
juce::File userFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // Only an absolute XDG_DATA_HOME counts; otherwise the standard default.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto base =
        juce::File::isAbsolutePath (xdg)
            ? juce::File (xdg)
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return inProductFolder (base);
#else
    return inProductFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
#endif
}

juce::File userFile() { return userFolder().getChildFile (dataFileName); }

juce::File systemFile()
{
    // The framework's common application data folder: /opt on Linux,
    // %ProgramData% (C:\ProgramData) on Windows.
    return inProductFolder (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory))
        .getChildFile (dataFileName);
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
#if JUCE_WINDOWS
    // Windows has neither the Debian package nor install.sh.
    const juce::String howToInstall = "Install it with Ostinel's installer";
#else
    const juce::String howToInstall = "Install the package or run install.sh";
#endif
    return "No clap library found in\n" + shown (candidates.user) + "\nor " + shown (candidates.system) + "\n" +
           howToInstall;
}
} // namespace LibraryLocation
