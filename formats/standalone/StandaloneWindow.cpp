#include "formats/standalone/StandaloneWindow.h"

#include "formats/standalone/StandaloneHost.h"
#include "ground/ClapNotes.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace ostinel::standalone
{
namespace
{
const juce::String windowXKey{"windowX"};
const juce::String windowYKey{"windowY"};
const juce::String lastStateFileKey{"lastStateFile"};
constexpr int panelWidth = TransportBar::width;
} // namespace

// The bar above the editor, both at the editor's zoom; follows the editor's
// size when the musician picks another.
class StandaloneWindow::Content : public juce::Component
{
public:
    Content (StandaloneHost& hostIn)
        : host (hostIn)
        , bar (hostIn)
    {
        addAndMakeVisible (bar);
        makeEditor();
    }

    ~Content() override { dropEditor(); }

    TransportBar& getBar() noexcept { return bar; }

    void dropEditor()
    {
        if (editor != nullptr)
        {
            removeChildComponent (editor.get());
            host.getProcessor().editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    void makeEditor()
    {
        editor.reset (host.getProcessor().createEditorIfNeeded());
        if (editor != nullptr)
            addAndMakeVisible (*editor);
        fitToEditor();
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            fitToEditor();
    }

    void resized() override
    {
        const float zoom = zoomOf();
        bar.setTransform (juce::AffineTransform::scale (zoom));
        bar.setTopLeftPosition (0, 0);
        if (editor != nullptr)
            editor->setTopLeftPosition (0, barHeight (zoom));
    }

private:
    float zoomOf() const
    {
        return editor != nullptr && editor->getWidth() > 0 ? static_cast<float> (editor->getWidth()) / panelWidth
                                                           : 1.0f;
    }
    static int barHeight (float zoom) { return juce::roundToInt (TransportBar::height * zoom); }

    void fitToEditor()
    {
        const float zoom = zoomOf();
        const int w = editor != nullptr ? editor->getWidth() : panelWidth;
        const int h = editor != nullptr ? editor->getHeight() : 0;
        setSize (w, barHeight (zoom) + h);
        resized();
    }

    StandaloneHost& host;
    TransportBar bar;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

StandaloneWindow::StandaloneWindow (const juce::String& title, StandaloneHost& hostIn, juce::PropertySet& settingsIn)
    : juce::DocumentWindow (
          title, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    , host (hostIn)
    , settings (settingsIn)
{
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    Component::addAndMakeVisible (optionsButton);
    optionsButton.setTooltip ("Audio and MIDI devices, state files");
    optionsButton.onClick = [this] { showOptions(); };
    optionsButton.setTriggeredOnMouseDown (true);

    content = std::make_unique<Content> (host);
    setContentNonOwned (content.get(), true);
    addKeyListener (&keys);

    if (settings.containsKey (windowXKey) && settings.containsKey (windowYKey))
        setTopLeftPosition (settings.getIntValue (windowXKey), settings.getIntValue (windowYKey));
    else
        centreWithSize (getWidth(), getHeight());
}

StandaloneWindow::~StandaloneWindow()
{
    removeKeyListener (&keys);
    clearContentComponent();
    content = nullptr;
}

void StandaloneWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void StandaloneWindow::resized()
{
    juce::DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneWindow::moved()
{
    juce::DocumentWindow::moved();
    if (isOnDesktop())
    {
        settings.setValue (windowXKey, getX());
        settings.setValue (windowYKey, getY());
    }
}

bool StandaloneWindow::isTextField (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::TextEditor*> (c) != nullptr)
            return true;
    return false;
}

bool StandaloneWindow::handleKey (const juce::KeyPress& key, juce::Component* origin)
{
    if (isTextField (origin) || isTextField (juce::Component::getCurrentlyFocusedComponent()))
        return false;
    if (key.getModifiers().isCommandDown() || key.getModifiers().isAltDown())
        return false;
    const auto character = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
    for (size_t type = 0; type < TransportBar::clapKeys.size(); ++type)
        if (character == static_cast<juce::juce_wchar> (TransportBar::clapKeys[type]))
        {
            // A held key repeats: only its first press plays.
            if (!held[type])
            {
                held[type] = true;
                host.playNote (clapNotes[type], host.getKeyboardVelocity());
                content->getBar().showHeldKeys (held);
            }
            return true;
        }
    return content->getBar().handleKey (key);
}

bool StandaloneWindow::keysChanged()
{
    bool changed = false;
    for (size_t type = 0; type < TransportBar::clapKeys.size(); ++type)
    {
        const int code = static_cast<int> (
            juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (TransportBar::clapKeys[type])));
        if (held[type] && !juce::KeyPress::isKeyCurrentlyDown (code) &&
            !juce::KeyPress::isKeyCurrentlyDown (static_cast<int> (TransportBar::clapKeys[type])))
        {
            held[type] = false;
            changed = true;
        }
    }
    if (changed)
        content->getBar().showHeldKeys (held);
    return false;
}

void StandaloneWindow::showOptions()
{
    juce::PopupMenu menu;
    menu.addItem ("Audio/MIDI Settings...", [this] { showAudioSettings(); });
    menu.addSeparator();
    menu.addItem ("Save current state...", [this] { saveStateFile(); });
    menu.addItem ("Load a saved state...", [this] { loadStateFile(); });
    menu.addSeparator();
    menu.addItem ("Reset to default state", [this] { resetToDefault(); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton));
}

void StandaloneWindow::showAudioSettings()
{
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (host.getDeviceManager(), 0, 0, 2, 2, true,
                                                                          false, true, false);
    selector->setSize (500, 450);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (selector.release());
    options.dialogTitle = "Audio/MIDI Settings";
    options.dialogBackgroundColour = getBackgroundColour();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = this;
    options.launchAsync();
}

void StandaloneWindow::chooseStateFile (const juce::String& title, int modes,
                                        std::function<void (const juce::File&)> use)
{
    chooser = std::make_unique<juce::FileChooser> (title, juce::File (settings.getValue (lastStateFileKey)),
                                                   "*.ostinelstate");
    chooser->launchAsync (modes | juce::FileBrowserComponent::canSelectFiles,
                          [this, use = std::move (use)] (const juce::FileChooser& fc)
                          {
                              const auto file = fc.getResult();
                              if (file == juce::File())
                                  return;
                              settings.setValue (lastStateFileKey, file.getFullPathName());
                              use (file);
                          });
}

void StandaloneWindow::saveStateFile()
{
    chooseStateFile ("Save current state",
                     juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                     [this] (const juce::File& file)
                     {
                         juce::MemoryBlock data;
                         host.getProcessor().getStateInformation (data);
                         if (!file.replaceWithData (data.getData(), data.getSize()))
                             juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                     "The state was not saved",
                                                                     "Could not write " + file.getFullPathName());
                     });
}

void StandaloneWindow::loadStateFile()
{
    chooseStateFile ("Load a saved state", juce::FileBrowserComponent::openMode,
                     [this] (const juce::File& file)
                     {
                         juce::MemoryBlock data;
                         if (file.loadFileAsData (data) && data.getSize() > 0)
                             host.getProcessor().setStateInformation (data.getData(),
                                                                      static_cast<int> (data.getSize()));
                         else
                             juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                     "The state was not loaded",
                                                                     "Could not read " + file.getFullPathName());
                     });
}

void StandaloneWindow::resetToDefault()
{
    content->dropEditor();
    host.resetSound();
    content->makeEditor();
}
} // namespace ostinel::standalone
