#pragma once

#include "ground/ParameterIDs.h"

#include <array>
#include <cstddef>

// The MIDI keys that play the four clap types (C, D, E, F above middle C), in
// the order of clapTypeNames and the sound index. A key plays its type in
// every octave.
inline constexpr std::array<int, clapTypeNames.size()> clapNotes{60, 62, 64, 65};

// The key that plays a clap type; a type outside the range counts as the
// nearest one.
constexpr int noteForClapType (int type) noexcept
{
    const int last = static_cast<int> (clapNotes.size()) - 1;
    return clapNotes[static_cast<std::size_t> (type < 0 ? 0 : type > last ? last : type)];
}

// The clap type a note plays (any octave), or -1 for a note that plays none.
constexpr int clapTypeForNote (int noteNumber) noexcept
{
    if (noteNumber < 0)
        return -1;
    for (std::size_t type = 0; type < clapNotes.size(); ++type)
        if (clapNotes[type] % 12 == noteNumber % 12)
            return static_cast<int> (type);
    return -1;
}
