// ostinel-list [PATH.vst3]: loads a built or installed Ostinel VST3 the way a
// host does and lists what the host sees (identity, buses, parameters).

#include "common/CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <string>

// Prints the plug-in's identity, its output channel count, whether it takes MIDI, and its
// parameters. Exit codes: 0 on success, 2 for a usage mistake or a missing path, and 1 when the
// file holds no plug-in or the plug-in cannot be loaded.
int main (int argc, char* argv[])
{
    // set_help_flag() with no name removes CLI11's own help option, so -h/--help becomes a plain
    // flag that prints the usage below.
    CLI::App app;
    app.set_help_flag();
    bool help = false;
    std::string pathText;
    app.add_flag ("-h,--help", help);
    app.add_option ("path", pathText);

    const bool mistake = !parseCommandLine (app, argc, argv);

    if (help || mistake)
    {
        std::cout << "usage: ostinel-list [PATH.vst3]\n"
                     "Loads a VST3 build as a host does and lists its identity and parameters\n"
                     "(default: ~/.vst3/Ostinel.vst3).\n";
        return mistake ? 2 : 0;
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;

    // getChildFile resolves a relative argument against the working directory and keeps an
    // absolute one as it is; with no argument the default bundle in the home folder is used.
    const auto path =
        !pathText.empty()
            ? juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (pathText.c_str()))
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Ostinel.vst3");

    if (!path.exists())
    {
        std::cerr << "ostinel-list: no plug-in at " << path.getFullPathName() << "\n";
        return 2;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path.getFullPathName());

    if (types.isEmpty())
    {
        std::cerr << "ostinel-list: " << path.getFullPathName() << " holds no VST3 plug-in\n";
        return 1;
    }

    juce::String error;
    // Only the first description found is instantiated, at 48000 Hz with 512-frame blocks; error
    // receives the format's message when the result is null.
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    if (plugin == nullptr)
    {
        std::cerr << "ostinel-list: cannot load " << path.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    const auto& d = *types[0];
    std::cout << d.name << " " << d.version << " by " << d.manufacturerName << " (" << d.category << ")\n"
              << "  file:    " << d.fileOrIdentifier << "\n"
              << "  outputs: " << plugin->getTotalNumOutputChannels()
              << " channels, MIDI in: " << (plugin->acceptsMidi() ? "yes" : "no") << "\n"
              << "  parameters:\n";

    // The VST3 client appends hidden MIDI-controller proxies (its way of
    // delivering the pitch wheel); count those instead of listing thousands.
    int proxies = 0;
    for (auto* p : plugin->getParameters())
    {
        // Only the first 40 characters of the name are compared, and any parameter named from
        // "MIDI CC " onward is counted rather than printed.
        if (p->getName (40).startsWith ("MIDI CC "))
        {
            ++proxies;
            continue;
        }

        // The index is right-aligned in 3 columns and the name padded to 20, followed by the value
        // as the plug-in itself formats it.
        std::cout << "    " << juce::String (p->getParameterIndex()).paddedLeft (' ', 3) << "  "
                  << p->getName (40).paddedRight (' ', 20) << p->getCurrentValueAsText() << "\n";
    }

    std::cout << "  and " << proxies << " hidden MIDI-controller parameters\n";

    return 0;
}
