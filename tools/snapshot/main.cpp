// ostinel-snapshot: opens the real editor off screen and writes it as a PNG.
//
//   ostinel-snapshot OUT.png [--scale S] [--set ID=TEXT]... [--data FILE]
//                    [--failed] [--no-load] [--clap]
//
// By default the recordings are loaded first, so the display shows the crowd.
// --no-load shows the loading page as it stands before loading, --failed the
// message of a missing library, --clap the moment just after a clap (display
// and sound-button flashes, the playing step lit).

#include "core/KV7AudioProcessor.h"
#include "editor/KV7AudioProcessorEditor.h"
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

bool parse (const juce::StringArray& args, Options& o)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--scale")
            o.scale = next().getFloatValue();
        else if (a == "--set")
        {
            const auto pair = next();
            o.sets.set (pair.upToFirstOccurrenceOf ("=", false, false), pair.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (a == "--data")
            o.data = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--failed")
            o.failed = true;
        else if (a == "--no-load")
            o.load = false;
        else if (a == "--clap")
            o.clap = true;
        else if (a.startsWith ("--") || o.out != juce::File())
            return false;
        else
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile (a);
    }
    return o.out != juce::File() && o.scale > 0.0f;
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

    KV7AudioProcessor processor;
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

    KV7AudioProcessorEditor::setUseOpenGL (false);
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    auto* ours = dynamic_cast<KV7AudioProcessorEditor*> (editor.get());

    if (o.clap && ours != nullptr)
    {
        auto& settings = processor.getSettings();
        for (int slot = 0; slot < settings.getClapperCount(); ++slot)
            settings.clapperClapped (slot, 127 - 12 * slot);
        settings.notifyNoteOn (settings.getSoundIndex());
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
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    Options options;
    if (!parse (args, options))
    {
        std::cerr << "usage: ostinel-snapshot OUT.png [--scale S] [--set ID=TEXT]... [--data FILE] [--failed] "
                     "[--no-load] [--clap]"
                  << std::endl;
        return 2;
    }
    return run (options);
}
