#include "formats/lv2/TimePosition.h"

#include "formats/lv2/AtomReading.h"

#include <lv2/time/time.h>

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
    return u;
}

namespace
{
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
} // namespace

std::optional<double> quarterNotesFromBarAndBeat (const LV2_Atom_Sequence* sequence, const TimeUrids& urids) noexcept
{
    std::optional<double> result;

    forEachObject (sequence, urids.atomSequence, urids.atomObject, urids.atomBlank,
                   [&] (LV2_URID otype, const uint8_t* properties, uint32_t size)
                   {
                       if (otype != urids.position)
                           return;

                       std::optional<double> beat, bar, barBeat, beatsPerBar, beatUnit;
                       forEachProperty (properties, size,
                                        [&] (LV2_URID key, LV2_URID type, const uint8_t* value, uint32_t valueSize)
                                        {
                                            const auto number = readNumber (urids, type, value, valueSize);
                                            if (key == urids.beat)
                                                beat = number;
                                            else if (key == urids.bar)
                                                bar = number;
                                            else if (key == urids.barBeat)
                                                barBeat = number;
                                            else if (key == urids.beatsPerBar)
                                                beatsPerBar = number;
                                            else if (key == urids.beatUnit)
                                                beatUnit = number;
                                        });

                       result.reset();
                       if (beat || !bar || !barBeat || !beatsPerBar || !beatUnit || *beatsPerBar <= 0.0 ||
                           *beatUnit <= 0.0)
                           return;

                       const double quarters = (*bar * *beatsPerBar + *barBeat) * 4.0 / *beatUnit;
                       if (std::isfinite (quarters))
                           result = quarters;
                   });

    return result;
}
} // namespace lv2
