// The Standalone program: the instrument in a window of its own with a
// transport, behind a command line that answers --help and --version without
// any display, and that says so instead of crashing when there is no display
// to open a window on.

#include "formats/standalone/StandaloneHost.h"
#include "formats/standalone/StandaloneWindow.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>

// Needs the module above first.
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <cstdio>
#include <memory>

namespace
{
// The name the program was started under, as a shell user typed it.
juce::String programName()
{
    // Taken from the running executable's file, so a renamed binary gives its new name in every
    // message.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
}

juce::String usage()
{
    // The same text goes to stdout for --help and, after the error line, to stderr for an unknown
    // option.
    return "usage: " + programName() + " [--help] [--version]\n\n" + JucePlugin_Name +
           " on its own: the instrument's panel in a window with a transport for\n"
           "the rhythm, played from MIDI inputs (and JACK's MIDI input), the trigger\n"
           "pad and the computer keyboard (A S D F), with its audio and MIDI devices\n"
           "chosen under Options. The settings, devices, transport and sound are kept\n"
           "between runs.\n\n"
           "  --help     this text\n"
           "  --version  the program's name and version\n\n"
           "Exit status: 0 done, 1 no display to show the window on, 2 a mistake on\n"
           "the command line.\n";
}

void print (std::FILE* stream, const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stream);
    // Flushed at once, so the text is out before the application quits.
    std::fflush (stream);
}

class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        // On Linux and BSD the settings file lives under ~/.config, named after the application
        // with a .settings suffix.
        options.folderName = "~/.config";
#endif
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    // Several copies may run at once, and a second start is not passed to the first.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Arguments are checked in order and the first one that decides ends the start: "--version
        // --bogus" prints the version and exits 0, while "--bogus --help" exits 2.
        for (const auto& argument : getCommandLineParameterArray())
        {
            if (argument == "--help" || argument == "-h")
                return finish (0, stdout, usage());
            if (argument == "--version")
                return finish (0, stdout, getApplicationName() + " " + getApplicationVersion() + "\n");
            // Any other argument starting with a dash is refused with status 2; arguments without
            // a dash are skipped.
            if (argument.startsWith ("-"))
                return finish (2, stderr, programName() + ": unknown option " + argument + "\n\n" + usage());
        }

        // Without a display the framework's window creation would crash.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return finish (1, stderr,
                           programName() + ": no display to open the window on (is DISPLAY set?). "
                                           "To render without one, use ostinel-render.\n");

        // The host comes before the window that is built on it. Both read the user settings, which
        // outlive them because settings is declared before them and so is destroyed after them.
        host = std::make_unique<ostinel::standalone::StandaloneHost> (
            [] { return juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone); },
            *settings.getUserSettings());
        window = std::make_unique<ostinel::standalone::StandaloneWindow> (getApplicationName(), *host,
                                                                          *settings.getUserSettings());
        window->setVisible (true);
    }

    void shutdown() override
    {
        // The window goes before the host it refers to. The settings are written only after the
        // host's destructor has saved the sound and devices into them.
        window = nullptr;
        host = nullptr;
        settings.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // Saved before anything else, so the state is kept even when the quit is put off.
        if (host != nullptr)
            host->saveState();

        // A dialog still open is closed first, and the quit asked again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             // Looked up again when the timer fires, since the
                                             // application may be gone by then; the second request
                                             // quits once no dialog is left to cancel.
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        else
            quit();
    }

private:
    void finish (int status, std::FILE* stream, const juce::String& text)
    {
        print (stream, text);
        // The status is set before quit(), so the process exits with it.
        setApplicationReturnValue (status);
        quit();
    }

    juce::ApplicationProperties settings;
    std::unique_ptr<ostinel::standalone::StandaloneHost> host;
    std::unique_ptr<ostinel::standalone::StandaloneWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
