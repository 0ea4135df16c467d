/*
 * Finds the time:Position objects in an atom sequence and turns their bar-and-beat numbers into a
 * position in quarter notes. quarterNotesFromBarAndBeat walks the objects with forEachObject and
 * fills a PositionFields from each object's properties through readNumber. beatsFromStart then
 * chooses among three forms: bar plus beat without a global beat, a standard global beat (which
 * yields nothing), or the swapped form in which time:beat is the beat within the bar.
 * TimeUrids::map must run first, because every comparison is against its numbers. Each later
 * Position object clears the result, so only the last one counts.
 */
#include "formats/lv2/TimePosition.h"

#include "formats/lv2/AtomReading.h"

#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>

namespace lv2
{
TimeUrids TimeUrids::map (const LV2_URID_Map& map)
{
    const auto id = [&] (const char* uri) { return map.map (map.handle, uri); };

    TimeUrids u;
    u.atomSequence = id (LV2_ATOM__Sequence);
    u.atomObject = id (LV2_ATOM__Object);
    u.atomBlank = id (LV2_ATOM__Blank);
    u.atomInt = id (LV2_ATOM__Int);
    u.atomLong = id (LV2_ATOM__Long);
    u.atomFloat = id (LV2_ATOM__Float);
    u.atomDouble = id (LV2_ATOM__Double);
    u.position = id (LV2_TIME__Position);
    u.beat = id (LV2_TIME__beat);
    u.bar = id (LV2_TIME__bar);
    u.barBeat = id (LV2_TIME__barBeat);
    u.beatsPerBar = id (LV2_TIME__beatsPerBar);
    u.beatUnit = id (LV2_TIME__beatUnit);
    u.frame = id (LV2_TIME__frame);
    u.beatsPerMinute = id (LV2_TIME__beatsPerMinute);
    return u;
}

namespace
{
// Widens any of the four atom number types to double; another type or a too-short value gives
// nothing, and that nothing overwrites an earlier value for the same key.
std::optional<double> readNumber (const TimeUrids& u, LV2_URID type, const uint8_t* value, uint32_t size) noexcept
{
    const auto read = [&] (auto zero) -> std::optional<double>
    {
        if (size < sizeof (zero))
            return std::nullopt;
        std::memcpy (&zero, value, sizeof (zero));
        return static_cast<double> (zero);
    };

    if (type == u.atomInt)
        return read (int32_t{});
    if (type == u.atomLong)
        return read (int64_t{});
    if (type == u.atomFloat)
        return read (float{});
    if (type == u.atomDouble)
        return read (double{});
    return std::nullopt;
}

bool isWhole (double x) noexcept { return std::floor (x) == x; }

struct PositionFields
{
    std::optional<double> beat, bar, barBeat, beatsPerBar, beatUnit, frame, beatsPerMinute;
};

// Beats (in the beat unit) from the start, or nothing.
std::optional<double> beatsFromStart (const PositionFields& p, double sampleRate) noexcept
{
    // !(x > 0) also rejects NaN as beats per bar.
    if (!p.bar || !p.barBeat || !p.beatsPerBar || !(*p.beatsPerBar > 0.0))
        return std::nullopt;

    // Example: bar 2, 4 beats per bar, barBeat 1.5 → 2·4 + 1.5 = 9.5 beats.
    if (!p.beat)
        return *p.bar * *p.beatsPerBar + *p.barBeat;

    // A standard global beat adds up with the bar and the beat in it.
    if (std::abs (*p.beat - (*p.bar * *p.beatsPerBar + *p.barBeat)) < 1.0e-6)
        return std::nullopt;

    // Qtractor's: a whole beat in the bar from 1, and whole beats before the
    // bar, at least one for each bar before it.
    const bool qtractorForm = isWhole (*p.beat) && *p.beat >= 1.0 && *p.beat <= *p.beatsPerBar &&
                              isWhole (*p.barBeat) && *p.barBeat >= std::max (0.0, *p.bar);
    if (!qtractorForm)
        return std::nullopt;

    // Example: beat 3 in the bar and 8 beats before the bar → 8 + 3 − 1 = 10 beats from the start.
    const double whole = *p.barBeat + *p.beat - 1.0;
    if (p.frame && p.beatsPerMinute && *p.beatsPerMinute > 0.0 && sampleRate > 0.0)
    {
        // Frames to seconds to beats: frame 240000 at 48000 Hz is 5 s, which at 120 bpm is 10
        // beats; that lies in [10, 11), so it is used.
        const double fromFrame = *p.frame / sampleRate * *p.beatsPerMinute / 60.0;
        // A frame outside the whole beat (for example after a tempo change) falls back to the
        // whole beat.
        if (fromFrame >= whole && fromFrame < whole + 1.0)
            return fromFrame;
    }
    return whole;
}
} // namespace

std::optional<double> quarterNotesFromBarAndBeat (const LV2_Atom_Sequence* sequence, const TimeUrids& urids,
                                                  double sampleRate) noexcept
{
    std::optional<double> result;

    forEachObject (sequence, urids.atomSequence, urids.atomObject, urids.atomBlank,
                   [&] (LV2_URID otype, const uint8_t* properties, uint32_t size)
                   {
                       if (otype != urids.position)
                           return;

                       PositionFields p;
                       forEachProperty (properties, size,
                                        [&] (LV2_URID key, LV2_URID type, const uint8_t* value, uint32_t valueSize)
                                        {
                                            const auto number = readNumber (urids, type, value, valueSize);
                                            if (key == urids.beat)
                                                p.beat = number;
                                            else if (key == urids.bar)
                                                p.bar = number;
                                            else if (key == urids.barBeat)
                                                p.barBeat = number;
                                            else if (key == urids.beatsPerBar)
                                                p.beatsPerBar = number;
                                            else if (key == urids.beatUnit)
                                                p.beatUnit = number;
                                            else if (key == urids.frame)
                                                p.frame = number;
                                            else if (key == urids.beatsPerMinute)
                                                p.beatsPerMinute = number;
                                        });

                       // Cleared before checking, so an unusable later message also discards an
                       // earlier message's result.
                       result.reset();
                       if (!p.beatUnit || !(*p.beatUnit > 0.0))
                           return;
                       if (const auto beats = beatsFromStart (p, sampleRate))
                       {
                           // Beats are in the beat unit: 10 beats with a beat unit of 8 (eighths)
                           // → 10·4/8 = 5 quarter notes.
                           const double quarters = *beats * 4.0 / *p.beatUnit;
                           // Non-finite results, such as those from huge inputs, leave the result
                           // empty.
                           if (std::isfinite (quarters))
                               result = quarters;
                       }
                   });

    return result;
}
} // namespace lv2
