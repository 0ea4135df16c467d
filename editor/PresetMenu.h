#pragma once

#include "prefs/UserPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class KV7AudioProcessor;

// The presets of the editor's menu and the actions behind them: the factory
// programs, the musician's own presets (unreadable ones shown, disabled,
// with the reason), saving the current sound under a name, deleting the
// current user preset, and stepping to the previous or next preset. Saving
// asks for the name and, when a preset file of that name exists, whether to
// replace it; deleting asks first. A failure is said in a message box and
// changes nothing. Message thread.
class PresetMenu
{
public:
    static constexpr const char* saveItemText = "Save Preset...";
    static constexpr const char* deleteItemText = "Delete Preset";

    PresetMenu (KV7AudioProcessor& processor, juce::LookAndFeel& lookAndFeel,
                UserPresets store = UserPresets (UserPresets::defaultFolder()));
    ~PresetMenu();

    PresetMenu (const PresetMenu&) = delete;
    PresetMenu& operator= (const PresetMenu&) = delete;

    // The "Presets" submenu as it is now.
    juce::PopupMenu build();

    // Steps through the factory programs, then the readable user presets, and
    // round again (direction -1 or +1).
    void step (int direction);

    // The actions without their dialogs. Each returns an empty text on
    // success, else what went wrong.
    juce::String applyUserPreset (const juce::File& file);
    // Saves the current state under the name, replacing a preset file of the
    // same name, and makes it the current preset.
    juce::String saveCurrent (const juce::String& name);
    // Deletes the current user preset's file.
    juce::String deleteCurrent();
    // The readable user preset whose name is the current preset's, when a
    // user preset is current.
    std::optional<UserPresets::Entry> currentUserPreset() const;

    // The dialogs (asynchronous; the menu keeps them while they are open).
    void askToSave();
    void askToDelete();

    const UserPresets& getStore() const noexcept { return store; }

private:
    void confirmAndSave (const juce::String& name);
    void showProblem (const juce::String& title, const juce::String& message);
    void showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult);

    KV7AudioProcessor& processor;
    juce::LookAndFeel& lookAndFeel;
    const UserPresets store;
    std::unique_ptr<juce::AlertWindow> dialog;
    // Calls a dialog's result back only while this menu exists.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
