#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <string_view>

// The key-value store behind the preferences: the framework's properties-file
// format (a PROPERTIES element holding one VALUE element per key, with "name"
// and "val" attributes), read by our own strict reader so that a damaged file
// can neither hang nor crash the editor. A file the reader refuses is set
// aside as "<name>.damaged" (kept, not deleted) and the store starts empty.
// Changes are announced asynchronously through the change broadcaster.
class PreferencesFile : public juce::PropertySet, public juce::ChangeBroadcaster
{
public:
    explicit PreferencesFile (const juce::File& file);
    // Saves what was not saved yet, without reporting a failure.
    ~PreferencesFile() override;

    const juce::File& getFile() const noexcept { return file; }

    bool needsToBeSaved() const noexcept { return needsWriting; }
    void setNeedsToBeSaved (bool needed) noexcept { needsWriting = needed; }

    // Writes every key through a temporary file that replaces the old one;
    // false when the folder or the file cannot be written.
    bool save();

    // The largest file read; a preferences file is a few hundred bytes.
    static constexpr int maxFileBytes = 64 * 1024;

    // The keys and values of a file's text, added to `values`; false (and
    // nothing added) when the text is not a preferences file.
    static bool parse (std::string_view text, juce::StringPairArray& values);
    // The text a save writes for these values: the framework's properties
    // document. Escaping can make it several times longer than the text it
    // was read from; while it is longer than maxFileBytes, the longest entry
    // is left out (only damage makes one that long), so that every file
    // written reads back.
    static juce::String toText (const juce::StringPairArray& values);

protected:
    void propertyChanged() override;

private:
    void load();

    const juce::File file;
    bool needsWriting = false;
};
