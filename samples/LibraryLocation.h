#pragma once

#include <juce_core/juce_core.h>

// Where the clap library is installed. A musician without administrator
// rights installs it for themselves; the per-user file is looked for first,
// then the one installed for everybody.
namespace LibraryLocation
{
// The folder of this user's own data: on Linux $XDG_DATA_HOME (default
// ~/.local/share)/Tesselby/Ostinel; elsewhere that folder in the user's
// application data folder (Windows: %APPDATA%\Tesselby\Ostinel).
juce::File userFolder();
// OSLData.bin in the user's folder.
juce::File userFile();
// Linux: /opt/Tesselby/Ostinel/OSLData.bin; Windows:
// %ProgramData%\Tesselby\Ostinel\OSLData.bin; elsewhere the same in the
// common application data folder.
juce::File systemFile();

struct Candidates
{
    juce::File user, system;
};

// The two installed locations of this machine and user.
Candidates installed();

// The per-user file when it exists (even when damaged: its message is then
// shown rather than another file played), else the system one when it
// exists; an empty File when neither does.
juce::File find (const Candidates& candidates);

// What the display says when neither exists: where it looked, how to install.
juce::String notFoundMessage (const Candidates& candidates);
} // namespace LibraryLocation
