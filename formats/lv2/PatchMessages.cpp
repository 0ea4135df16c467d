/*
 * Maps the atom and patch URIs, and the plug-in's own URI, to URIDs once; the reading and writing
 * code then compares against and writes those numbers. readPropertyRequest judges the properties
 * of an object that forEachPropertyRequest has already found to be a patch:Get.
 * appendPropertyValue copies a fixed-layout patch:Set event right after the sequence's padded
 * contents and then grows its size. lastEventFrame walks the events and keeps the time of the
 * final one.
 */
#include "formats/lv2/PatchMessages.h"

#include <lv2/patch/patch.h>

#include <cstring>

namespace lv2
{
PatchUrids PatchUrids::map (const LV2_URID_Map& map, const char* pluginUri)
{
    // Each call asks the host's map, through its handle, for the number that stands for the URI.
    const auto id = [&] (const char* uri) { return map.map (map.handle, uri); };

    PatchUrids u;
    u.atomObject = id (LV2_ATOM__Object);
    u.atomBlank = id (LV2_ATOM__Blank);
    u.atomUrid = id (LV2_ATOM__URID);
    u.atomFloat = id (LV2_ATOM__Float);
    u.atomSequence = id (LV2_ATOM__Sequence);
    u.patchGet = id (LV2_PATCH__Get);
    u.patchSet = id (LV2_PATCH__Set);
    u.patchSubject = id (LV2_PATCH__subject);
    u.patchProperty = id (LV2_PATCH__property);
    u.patchValue = id (LV2_PATCH__value);
    // The plug-in's URI is mapped too, so that a patch:subject can be compared as a URID rather
    // than as text.
    u.plugin = id (pluginUri);
    return u;
}

namespace detail
{
bool readPropertyRequest (const uint8_t* properties, uint32_t size, const PatchUrids& urids,
                          PropertyRequest& request) noexcept
{
    const auto readUrid = [&] (LV2_URID type, const uint8_t* value, uint32_t valueSize, LV2_URID& out)
    {
        // A value that is not a URID atom, or is shorter than four bytes, makes the key count as
        // failed.
        if (type != urids.atomUrid || valueSize < sizeof (LV2_URID))
            return false;
        // memcpy reads the four bytes without relying on the alignment of value.
        std::memcpy (&out, value, sizeof (out));
        return true;
    };

    // Reset first, so an object without patch:property leaves property 0, which asks for every
    // property.
    request = {};
    // Starts true, so an object without a subject counts as addressed to the plug-in; because of
    // the &&, one failed key keeps it false.
    bool forThePlugin = true;
    const bool complete =
        forEachProperty (properties, size,
                         [&] (LV2_URID key, LV2_URID type, const uint8_t* value, uint32_t valueSize)
                         {
                             LV2_URID urid = 0;
                             if (key == urids.patchSubject)
                                 forThePlugin =
                                     forThePlugin && readUrid (type, value, valueSize, urid) && urid == urids.plugin;
                             else if (key == urids.patchProperty)
                                 forThePlugin = forThePlugin && readUrid (type, value, valueSize, request.property);
                         });
    // The request counts only when forEachProperty returns true as well.
    return complete && forThePlugin;
}
} // namespace detail

namespace
{
// One patch:Set event as it lies in a sequence: event header, object body,
// then the property and value keys, each with a 4-byte atom padded to 8.
struct PatchSetEvent
{
    LV2_Atom_Event event;
    LV2_Atom_Object_Body object;
    LV2_Atom_Property_Body propertyKey;
    LV2_URID property;
    uint32_t pad1;
    LV2_Atom_Property_Body valueKey;
    float value;
    uint32_t pad2;
};
// Worked size: event header 16 + object body 8 + property key 16 + URID with pad 8 + value key 16
// + float with pad 8 = 72, a multiple of 8.
static_assert (sizeof (PatchSetEvent) == 72);
} // namespace

bool appendPropertyValue (LV2_Atom_Sequence& sequence, uint32_t capacity, const PatchUrids& urids, int64_t frame,
                          LV2_URID property, float value) noexcept
{
    // For example, an empty sequence has a body size of 8, so used = 8 + 8 = 16; after one append
    // the size is 80, so the next used is 88.
    const uint64_t used = sizeof (LV2_Atom) + lv2_atom_pad_size (sequence.atom.size);
    if (used + sizeof (PatchSetEvent) > capacity)
        return false;

    PatchSetEvent e{};
    e.event.time.frames = frame;
    e.event.body.type = urids.atomObject;
    // 72 − 16 = 56 bytes of object body follow the event header.
    e.event.body.size = static_cast<uint32_t> (sizeof (PatchSetEvent) - sizeof (LV2_Atom_Event));
    e.object.id = 0;
    e.object.otype = urids.patchSet;
    e.propertyKey.key = urids.patchProperty;
    e.propertyKey.value.type = urids.atomUrid;
    e.propertyKey.value.size = sizeof (LV2_URID);
    e.property = property;
    e.valueKey.key = urids.patchValue;
    e.valueKey.value.type = urids.atomFloat;
    e.valueKey.value.size = sizeof (float);
    e.value = value;

    auto* bytes = reinterpret_cast<uint8_t*> (&sequence);
    std::memcpy (bytes + used, &e, sizeof (e));
    // The size counts from after the atom header; used is padded and the event is 72 bytes, so the
    // next event starts 8-aligned.
    sequence.atom.size = static_cast<uint32_t> (used - sizeof (LV2_Atom) + sizeof (e));
    return true;
}

int64_t lastEventFrame (const LV2_Atom_Sequence& sequence) noexcept
{
    // Stays 0 when the walk finds no event.
    int64_t last = 0;
    // Each event overwrites the previous value, so the one the walk reaches last remains.
    forEachEvent (sequence, [&] (const LV2_Atom_Event& event, const uint8_t*) { last = event.time.frames; });
    return last;
}
} // namespace lv2
