#pragma once

// The musical position in a host's time:Position message. Some hosts (Ardour)
// give it only as a bar and a beat within the bar (time:bar, time:barBeat),
// never as a global beat (time:beat), which is the one field the framework's
// client reads for the position in quarter notes.

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <optional>

namespace lv2
{
struct TimeUrids
{
    LV2_URID atomSequence = 0, atomObject = 0, atomBlank = 0;
    LV2_URID atomInt = 0, atomLong = 0, atomFloat = 0, atomDouble = 0;
    LV2_URID position = 0, beat = 0, bar = 0, barBeat = 0, beatsPerBar = 0, beatUnit = 0;

    static TimeUrids map (const LV2_URID_Map& map);
};

// The position in quarter notes of the last time:Position in the sequence
// that has a bar, a beat in the bar, beats per bar and a beat unit but no
// global beat. Nothing when there is none, when the last message has a
// global beat (the client reads that one), or when its numbers are unusable.
std::optional<double> quarterNotesFromBarAndBeat (const LV2_Atom_Sequence* sequence, const TimeUrids& urids) noexcept;
} // namespace lv2
