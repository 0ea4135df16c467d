#pragma once

#include "core/SettingsListeners.h"

#include <utility>
#include <vector>

// Records the clap reports and note-on notifications the settings relay.
struct ClapLog : ClapperStateListener, NoteOnListener
{
    void clapperClapped (int slot, int velocity) override { claps.push_back ({slot, velocity}); }
    void noteTriggered (int sound) override { notes.push_back (sound); }

    std::vector<std::pair<int, int>> claps;
    std::vector<int> notes;
};
