#pragma once

#include "prefs/UserPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class OstinelProcessor;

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

    // The dialogs open at the panel's zoom when it is larger than 100 %.
    PresetMenu (OstinelProcessor& processor, juce::LookAndFeel& lookAndFeel, const juce::Component& panel,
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

    // The dialogs (asynchronous; the menu keeps them while they are open,
    // and each closes as soon as it is answered). Saving offers the current
    // preset's name, or the one given, selected in a focused field.
    void askToSave();
    void askToSave (const juce::String& suggestedName);
    void askToDelete();

    const UserPresets& getStore() const noexcept { return store; }

private:
    // Saves under the name, asking first when the name is a factory preset's
    // (unless allowed) or a preset file of that name exists.
    void confirmAndSave (const juce::String& name, bool allowFactoryName);
    // The factory preset's name that equals this one in any case, or empty.
    juce::String factoryPresetNamed (const juce::String& name) const;
    void askAboutFactoryName (const juce::String& name, const juce::String& factoryName);
    void focusFirstField();
    void showProblem (const juce::String& title, const juce::String& message);
    void showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult);

    // A dialog window of the given icon, at the panel's zoom.
    std::unique_ptr<juce::AlertWindow> makeDialog (const juce::String& title, const juce::String& message,
                                                   juce::MessageBoxIconType icon) const;

    OstinelProcessor& processor;
    juce::LookAndFeel& lookAndFeel;
    const juce::Component& panel;
    const UserPresets store;
    std::unique_ptr<juce::AlertWindow> dialog;

    struct FocusRetry : juce::Timer
    {
        explicit FocusRetry (PresetMenu& menu)
            : owner (menu)
        {
        }
        void timerCallback() override;
        PresetMenu& owner;
    };
    // Offers every 20 ms for five seconds at least: a loaded machine may map
    // the window late, and the offers stop as soon as the field has the keys.
    static constexpr int maxFocusTries = 250;
    FocusRetry focusRetry{*this};
    int focusTries = 0;
    // Calls a dialog's result back only while this menu exists.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
