#pragma once

#include <juce_core/juce_core.h>

// A folder that only this user can write, for files another program (a host
// receiving a drag) reads by name. On POSIX systems the folder is created
// with mode 0700; an existing one must be a real directory owned by this user
// (a symbolic link in its place is refused) and is tightened to 0700. Files
// are written under a temporary name and renamed into place, so a reader
// sees either the previous complete file or the new complete file, never a
// half-written one.
namespace PrivateFolder
{
// Creates the folder (and any missing parents) or checks the existing one.
bool prepare (const juce::File& folder);

// Replaces folder/name with the bytes. False when the folder is not private
// or the file could not be written; the previous file is then left as it was
// and no temporary file remains.
bool replaceFile (const juce::File& folder, const juce::String& name, const void* data, size_t size);

// $XDG_RUNTIME_DIR/<appFolder> when the variable names an absolute folder
// that is private to this user, else <home>/.cache/<cacheSubfolder>.
juce::File choose (const char* xdgRuntimeDir, const juce::File& home, const juce::String& appFolder,
                   const juce::String& cacheSubfolder);
} // namespace PrivateFolder
