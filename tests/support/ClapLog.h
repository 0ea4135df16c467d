#pragma once

#include "dsp/ClapNotifier.h"

#include <utility>
#include <vector>

// Records the claps and note-ons a notifier delivers.
struct ClapLog : ClapNotifier::Sink
{
    void clapperClapped (int slot, int velocity) override { claps.push_back ({slot, velocity}); }
    void noteTriggered (int sound) override { notes.push_back (sound); }

    std::vector<std::pair<int, int>> claps;
    std::vector<int> notes;
};
