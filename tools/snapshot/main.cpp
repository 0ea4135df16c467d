// ostinel-snapshot: opens the real editor off screen and writes it as a PNG.
//
//   ostinel-snapshot OUT.png [--scale S] [--set ID=TEXT]... [--data FILE]
//                    [--failed] [--no-load] [--clap]
//
// By default the recordings are loaded first, so the display shows the crowd.
// --no-load shows the loading page as it stands before loading, --failed the
// message of a missing library, --clap the moment just after a clap (display
// and sound-button flashes, the playing step lit).

#include "common/CommandLine.h"
#include "editor/OstinelEditor.h"
#include "plugin/OstinelProcessor.h"
#include "prefs/Preferences.h"
#include "samples/SampleManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <iostream>
#include <thread>

// The framework's message loop step (declared by the framework for its own
// run loops).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
struct Options
{
    juce::File out;
    float scale = 1.0f;
    juce::StringPairArray sets;
    juce::File data;
    bool failed = false;
    bool load = true;
    bool clap = false;
};

// False on any mistake, a missing value among them.
bool parse (int argc, char** argv, Options& o)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto text = [] (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); };

    CLI::App app;
    app.set_help_flag();
    app.add_option_function<std::string> ("out", [&] (const std::string& v) { o.out = cwd.getChildFile (text (v)); })
        ->required();
    app.add_option_function<std::string> ("--scale", [&] (const std::string& v) { o.scale = text (v).getFloatValue(); })
        ->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);
    // Each --set as it comes: a later one for the same ID wins.
    app.add_option_function<std::string> ("--set",
                                          [&] (const std::string& pair)
                                          {
                                              o.sets.set (text (pair).upToFirstOccurrenceOf ("=", false, false),
                                                          text (pair).fromFirstOccurrenceOf ("=", false, false));
                                          })
        ->trigger_on_parse();
    app.add_option_function<std::string> ("--data",
                                          [&] (const std::string& v) { o.data = cwd.getChildFile (text (v)); })
        ->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);
    app.add_flag ("--failed", o.failed);
    app.add_flag_callback ("--no-load", [&o] { o.load = false; });
    app.add_flag ("--clap", o.clap);

    if (!parseCommandLine (app, argc, argv))
        return false;
    return o.scale > 0.0f;
}

int run (const Options& o)
{
    if (o.failed)
        SampleManager::setDefaultDataFileOverride (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-library/OSLData.bin"));
    else if (o.data != juce::File())
        SampleManager::setDefaultDataFileOverride (o.data);

    // The snapshot never touches the user's preferences.
    const auto prefsFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("ostinel-snapshot", "", false);
    Preferences::setFileLocation (prefsFolder.getChildFile ("OSL.prefs"));
    juce::SharedResourcePointer<Preferences> prefs;
    prefs->setScale (o.scale);

    OstinelProcessor processor;
    for (const auto& id : o.sets.getAllKeys())
    {
        auto* p = processor.getParameterTree().getParameter (id);
        if (p == nullptr)
        {
            std::cerr << "ostinel-snapshot: no parameter " << id << std::endl;
            return 2;
        }
        p->setValueNotifyingHost (p->getValueForText (o.sets[id]));
    }

    if (o.load && !o.failed)
        processor.getSampleManager().loadAll (processor.getSettings().getSoundIndex());
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    OstinelEditor::setUseOpenGL (false);
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    auto* ours = dynamic_cast<OstinelEditor*> (editor.get());

    if (o.clap && ours != nullptr)
    {
        auto& settings = processor.getSettings();
        auto& panel = ours->getGUI();
        for (int slot = 0; slot < settings.getClapperCount(); ++slot)
            panel.getDisplay().clapperClapped (slot, 127 - 12 * slot);
        panel.getSoundSelector().noteTriggered (settings.getSoundIndex());
    }

    // Let the controls' timers paint the state they were given.
    const auto until = juce::Time::getMillisecondCounter() + 150;
    while (juce::Time::getMillisecondCounter() < until)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    juce::PNGImageFormat png;
    o.out.deleteFile();
    juce::FileOutputStream stream (o.out);
    const auto written = stream.openedOk() && png.writeImageToStream (image, stream);

    editor.reset();
    prefsFolder.deleteRecursively();
    Preferences::setFileLocation ({});
    if (!written)
    {
        std::cerr << "ostinel-snapshot: cannot write " << o.out.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << o.out.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Options options;
    if (!parse (argc, argv, options))
    {
        std::cerr << "usage: ostinel-snapshot OUT.png [--scale S] [--set ID=TEXT]... [--data FILE] [--failed] "
                     "[--no-load] [--clap]"
                  << std::endl;
        return 2;
    }
    return run (options);
}
