#include "prefs/Preferences.h"

#include "ground/ParameterTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/stat.h>
#endif

namespace
{
juce::File& fileLocationOverride()
{
    static juce::File file;
    return file;
}

void showSaveWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

Preferences::SaveFailureReporter& saveFailureReporter()
{
    static Preferences::SaveFailureReporter reporter = showSaveWarning;
    return reporter;
}
} // namespace

Preferences::Preferences()
    : Preferences (fileLocation())
{
}

Preferences::Preferences (const juce::File& file)
    : properties (file)
{
    properties.addChangeListener (this);
}

Preferences::~Preferences()
{
    properties.removeChangeListener (this);

    // The store writes unsaved changes when it goes; a file the user made
    // read-only stays as it is (a rename would replace it anyway).
    if (!fileIsWritable())
        properties.setNeedsToBeSaved (false);
}

juce::File Preferences::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Tesselby")
        .getChildFile ("Ostinel")
        .getChildFile ("OSL.prefs");
}

juce::File Preferences::fileLocation()
{
    const auto& file = fileLocationOverride();
    return file == juce::File() ? defaultFile() : file;
}

void Preferences::setFileLocation (const juce::File& file) { fileLocationOverride() = file; }

Preferences::SaveFailureReporter Preferences::setSaveFailureReporter (SaveFailureReporter reporter)
{
    auto previous = std::move (saveFailureReporter());
    saveFailureReporter() = reporter != nullptr ? std::move (reporter) : SaveFailureReporter (showSaveWarning);
    return previous;
}

float Preferences::getScale() const
{
    // No stored text, or text that is no positive number (both read as 0),
    // takes the default.
    const auto stored = ParameterTexts::readNumber (properties.getValue (scaleKey));
    if (!std::isfinite (stored) || stored <= 0.0)
        return defaultScale;
    return std::clamp (static_cast<float> (stored), minimumScale, maximumScale);
}

void Preferences::setScale (float scale)
{
    properties.setValue (scaleKey, static_cast<double> (scale));
    saveNow();
}

bool Preferences::getTooltips() const { return properties.getBoolValue (tooltipsKey, true); }

void Preferences::setTooltips (bool show)
{
    properties.setValue (tooltipsKey, show);
    saveNow();
}

void Preferences::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.insert (listener);
}

void Preferences::removeListener (Listener* listener) { listeners.erase (listener); }

void Preferences::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A listener may add or remove listeners (an editor closing) while it is
    // told: walk a copy and skip any that left meanwhile.
    const std::vector<Listener*> toTell (listeners.begin(), listeners.end());
    for (auto* listener : toTell)
        if (listeners.contains (listener))
            listener->preferencesChanged (*this);
}

bool Preferences::fileIsWritable() const
{
    const auto& file = properties.getFile();
    if (!file.existsAsFile())
        return true;
    if (!file.hasWriteAccess())
        return false;
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // A file without any write permission was made read-only on purpose,
    // even where this user (root) could write it anyway.
    struct stat info
    {
    };
    if (stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
#endif
    return true;
}

void Preferences::saveNow()
{
    if (!properties.needsToBeSaved())
        return;

    // Saving replaces the file through a rename, which would also replace a
    // file the user made read-only: such a file counts as a failed save, and
    // the store must not write it when it goes either. The values stay in
    // memory.
    if (!fileIsWritable())
        properties.setNeedsToBeSaved (false);
    else if (properties.save())
        return;

    const auto path = properties.getFile().getFullPathName();
    saveFailureReporter() ("Unable to save preferences",
                           "Something prevented us from writing your preferences to disk. Your changes might not be "
                           "remembered the next session.\n\nPlease check the read/write permissions for the file \"" +
                               path + "\" or its parent directory.");
}
