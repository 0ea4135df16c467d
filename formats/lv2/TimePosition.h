#pragma once

// The musical position in a host's time:Position message. Hosts write it in
// more than one form, and the framework's client reads only time:beat as the
// position in quarter notes:
//  - Ardour gives only a bar and a beat within the bar (time:bar,
//    time:barBeat), never time:beat;
//  - Qtractor writes time:beat as the beat within the bar counted from 1 and
//    time:barBeat as the beats before the bar, the other way round from the
//    standard; read as the client does, its rhythm falls a beat early and
//    jumps back at every bar.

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
    LV2_URID frame = 0, beatsPerMinute = 0;

    static TimeUrids map (const LV2_URID_Map& map);
};

// The position in quarter notes of the last time:Position in the sequence,
// where the client would misread it or find none: a bar, a beat in the bar,
// beats per bar and a beat unit without a global beat (Ardour); or Qtractor's
// form, recognised by a whole beat from 1 to the beats per bar that does not
// add up with the bar and the beats before it as a standard global beat
// would. Qtractor's whole beat is refined by its time:frame where the frame,
// at a steady tempo from the start, falls within that beat (it reports the
// position only when the whole beat changes). Nothing when the message's
// global beat is standard (the client reads that one), when there is no
// message, or when its numbers are unusable.
std::optional<double> quarterNotesFromBarAndBeat (const LV2_Atom_Sequence* sequence, const TimeUrids& urids,
                                                  double sampleRate) noexcept;
} // namespace lv2
