#pragma once

#include "ground/FileReplacement.h"

#include <juce_core/juce_core.h>

// Writing the render tool's outputs so that a failure is never reported as
// success and never costs the user a file: every output is a
// FileReplacement, whose temporary file this also removes on Ctrl-C, SIGTERM
// or SIGHUP.
namespace OutputFile
{
// Why this path cannot take an output, or an empty text: it is a directory,
// a symbolic link (refused: the rename would replace the link, not write
// through it), something other than a regular file (a device, a pipe), or the
// same file as one of the inputs.
juce::String problemWith (const juce::File& output, const juce::Array<juce::File>& inputs);

// Writes data to target through a temporary file; false with a message when
// any step fails, and target is then as it was.
bool writeAtomically (const juce::File& target, const juce::MemoryBlock& data, juce::String& error);

// The temporary file of an output written piece by piece (the WAV of a
// render). While one exists, a terminating signal removes it before the
// program ends. Destroyed without commit(), it removes the file.
class Temporary
{
public:
    explicit Temporary (const juce::File& target);
    ~Temporary();

    Temporary (const Temporary&) = delete;
    Temporary& operator= (const Temporary&) = delete;

    const juce::File& getFile() const noexcept { return pending.getTemporaryFile(); }
    // Null when the temporary file could not be made.
    std::unique_ptr<juce::OutputStream> createStream() { return pending.createStream(); }

    // Checks that the file holds expectedBytes, then renames it over the
    // target; false with a message (and the file removed) otherwise.
    bool commit (juce::int64 expectedBytes, juce::String& error);

private:
    const juce::File target;
    FileReplacement::Pending pending;
};

// Bytes free for a new file beside target (its folder's volume).
juce::int64 bytesFreeBeside (const juce::File& target);
} // namespace OutputFile
