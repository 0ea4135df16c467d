#pragma once

#include "prefs/PreferencesFile.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <unordered_set>

// The user's editor preferences (window scale and whether tooltips show),
// kept in one small properties file shared by every instance in every host.
// Reach it through juce::SharedResourcePointer<Preferences>: the first holder
// reads the file, the last one lets it go. Message thread only.
class Preferences : public juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void preferencesChanged (Preferences&) = 0;
    };

    // Told when a save fails; the default shows the framework's asynchronous
    // warning box. Tests replace it to observe the report without a window.
    using SaveFailureReporter = std::function<void (const juce::String& title, const juce::String& message)>;

    static constexpr const char* scaleKey = "scale";
    static constexpr const char* tooltipsKey = "tooltips";
    static constexpr float defaultScale = 1.0f;
    // The smallest and largest window scale the editor offers; a stored value
    // outside them can only come from a damaged or hand-edited file.
    static constexpr float minimumScale = 0.5f;
    static constexpr float maximumScale = 2.0f;

    // Opens the file at fileLocation() (reading it when it exists).
    Preferences();
    explicit Preferences (const juce::File& file);
    ~Preferences() override;

    Preferences (const Preferences&) = delete;
    Preferences& operator= (const Preferences&) = delete;

    // ~/.config/Tesselby/Ostinel/OSL.prefs on Linux: the user's
    // application-data folder, then "Tesselby", "Ostinel", "OSL.prefs".
    static juce::File defaultFile();

    // The file that objects made by the default constructor use: defaultFile()
    // unless setFileLocation() chose another one (tests point it at a
    // temporary folder). An empty File restores the default.
    static juce::File fileLocation();
    static void setFileLocation (const juce::File& file);

    // Replaces the failed-save reporter and returns the previous one; an empty
    // function restores the warning box.
    static SaveFailureReporter setSaveFailureReporter (SaveFailureReporter reporter);

    // The window scale: 1.0 when absent or not a positive number, otherwise
    // brought into minimumScale…maximumScale.
    float getScale() const;
    void setScale (float scale);

    // Whether controls show tooltips and value popups, true when absent.
    bool getTooltips() const;
    void setTooltips (bool show);

    juce::File getFile() const { return properties.getFile(); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    // Writes the file when something changed, reporting a failure.
    void saveNow();
    bool fileIsWritable() const;

    PreferencesFile properties;
    std::unordered_set<Listener*> listeners;
};
