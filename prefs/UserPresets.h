#pragma once

#include "plugin/PresetDocument.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The musician's own presets: one preset file each (plugin/PresetDocument.h)
// in a folder of the user's data, by default
// $XDG_DATA_HOME/Tesselby/Ostinel/Presets. The name is kept as typed inside
// the file; the file name is made from it safely. Files are read with the
// strict reader within fixed bounds, and written through a hidden temporary
// file that replaces the old one only when complete, so a failed save (a
// read-only folder, a full disk) leaves every preset as it was. Nothing here
// throws; failures come back as messages for the musician. Message thread.
class UserPresets
{
public:
    // At most this many files of the folder are listed (and read).
    static constexpr int maxFiles = 256;
    static constexpr const char* fileExtension = ".xml";

    static juce::File defaultFolder();
    explicit UserPresets (juce::File folder = defaultFolder());

    const juce::File& getFolder() const noexcept { return folder; }

    struct Entry
    {
        juce::File file;
        // The preset's name; for an unreadable file its file name.
        juce::String name;
        // Why the file cannot be used; empty when it can.
        juce::String problem;

        bool isReadable() const noexcept { return problem.isEmpty(); }
    };

    // The preset files of the folder (hidden files and other extensions
    // left out): the readable ones in name order, then the unreadable ones
    // in file name order. An absent folder has none.
    std::vector<Entry> list() const;

    struct Loaded
    {
        std::optional<PresetValues> preset;
        juce::String error;
    };

    // Reads one preset file: refused when it is not a regular file, is empty
    // or larger than PresetDocument::maxBytes, or its text is refused.
    static Loaded load (const juce::File& file);

    // The file name a preset of this name is saved under: the cleaned name
    // without path separators, characters file systems refuse or a leading
    // dot; "Preset" when nothing is left.
    static juce::String fileNameFor (const juce::String& name);
    juce::File fileFor (const juce::String& name) const { return folder.getChildFile (fileNameFor (name)); }

    // Writes the preset text under the name's file, replacing an existing one
    // (ask first: fileFor (name).exists()). Empty on success, else a message.
    juce::String save (const juce::String& name, const juce::String& text) const;

    // Deletes a preset file of this folder. Empty on success, else a message.
    juce::String remove (const juce::File& file) const;

private:
    const juce::File folder;
};
