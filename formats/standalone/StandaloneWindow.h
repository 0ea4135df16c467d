#pragma once

// The Standalone's window: the transport bar above the instrument's panel,
// an Options menu in the title bar (devices, state files, reset), and the
// computer keyboard playing claps. Keys typed into a text field stay there.

#include "formats/standalone/TransportBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace ostinel::standalone
{
class StandaloneHost;

class StandaloneWindow : public juce::DocumentWindow
{
public:
    StandaloneWindow (const juce::String& title, StandaloneHost& host, juce::PropertySet& settings);
    ~StandaloneWindow() override;

    void closeButtonPressed() override;
    void resized() override;
    void moved() override;

private:
    class Content;

    // Keys that reach the window from whatever has the focus inside it.
    struct Keys : juce::KeyListener
    {
        explicit Keys (StandaloneWindow& w)
            : window (w)
        {
        }
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
        {
            return window.handleKey (key, origin);
        }
        bool keyStateChanged (bool, juce::Component*) override { return window.keysChanged(); }
        StandaloneWindow& window;
    };

    bool handleKey (const juce::KeyPress& key, juce::Component* origin);
    bool keysChanged();
    static bool isTextField (const juce::Component* component);

    void showOptions();
    void showAudioSettings();
    // Asks for a state file and hands the chosen one to use; remembers it.
    void chooseStateFile (const juce::String& title, int modes, std::function<void (const juce::File&)> use);
    void saveStateFile();
    void loadStateFile();
    void resetToDefault();

    StandaloneHost& host;
    juce::PropertySet& settings;
    juce::TextButton optionsButton{"Options"};
    std::unique_ptr<Content> content;
    juce::TooltipWindow tooltips{nullptr, 600};
    std::unique_ptr<juce::FileChooser> chooser;
    std::array<bool, 4> held{};
    Keys keys{*this};
};
} // namespace ostinel::standalone
