#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The file "OSL Pattern.mid" that a pattern drag hands to the host, in a
// folder only this user can write. While a drag of it is under way (on Linux
// the drag runs on after the press returns, and the host reads the file when
// it is dropped) the file is held: writes are refused, so a second press
// cannot change the file under a reading host. Message thread only.
class PatternExportFile
{
public:
    static constexpr const char* fileName = "OSL Pattern.mid";

    explicit PatternExportFile (juce::File folder);

    // The file all instances of the loaded module share: in
    // $XDG_RUNTIME_DIR/Ostinel when that is usable, else in
    // ~/.cache/Tesselby/Ostinel.
    static PatternExportFile& shared();

    juce::File getFolder() const { return folder; }
    juce::File getFile() const { return folder.getChildFile (fileName); }

    enum class WriteResult
    {
        written,
        held,  // a drag of the file is under way; nothing was changed
        failed // nothing usable was written; the previous file, if any, is intact
    };

    // Replaces the file, complete or not at all.
    WriteResult write (const juce::MemoryBlock& bytes);

    // Drag bookkeeping: beginDrag holds the file and returns a token; endDrag
    // with that token releases it (a token ended twice, or one never begun,
    // is ignored).
    int beginDrag();
    void endDrag (int token);
    bool isHeld() const { return !activeDrags.empty(); }

private:
    juce::File folder;
    std::set<int> activeDrags;
    int nextToken = 1;
};
