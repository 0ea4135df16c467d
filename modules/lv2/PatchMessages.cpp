/*
 * Reads and writes the LV2 patch messages that pass between host and plug-in as atoms. map() turns
 * the atom and patch URIs and the plug-in's own URI into host URIDs once. The reader and the
 * writer then compare against, or write, those numbers. readPropertyRequest parses a patch:Get
 * object body into the property it asks for. appendPropertyValue adds a patch:Set carrying a float
 * at the end of an output sequence, and lastEventFrame returns the time of a sequence's last
 * event.
 */
#include "modules/lv2/PatchMessages.h"

#include <lv2/patch/patch.h>

#include <cstring>

namespace lv2
{
PatchUrids PatchUrids::map (const LV2_URID_Map& map, const char* pluginUri)
{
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
    u.plugin = id (pluginUri);
    return u;
}

namespace detail
{
bool readPropertyRequest (const uint8_t* body, uint32_t size, const PatchUrids& urids,
                          PropertyRequest& request) noexcept
{
    // Anything shorter than the object header (id and otype, 8 bytes) cannot be a patch:Get.
    if (size < sizeof (LV2_Atom_Object_Body))
        return false;

    LV2_Atom_Object_Body object;
    // Headers are copied out with memcpy, so the body need not be aligned for these structs.
    std::memcpy (&object, body, sizeof (object));
    if (object.otype != urids.patchGet)
        return false;

    // A URID value must be typed atom:URID and hold at least 4 bytes; it sits right after the
    // 16-byte property header that starts at the given offset.
    const auto readUrid = [&] (const LV2_Atom_Property_Body& property, uint32_t at, LV2_URID& out)
    {
        if (property.value.type != urids.atomUrid || property.value.size < sizeof (LV2_URID))
            return false;
        std::memcpy (&out, body + at + sizeof (LV2_Atom_Property_Body), sizeof (out));
        return true;
    };

    // A message without patch:property still returns true, with the request left
    // value-initialised.
    request = {};
    uint32_t offset = sizeof (LV2_Atom_Object_Body);

    // The loop goes on while a whole property header remains. The step check below keeps offset at
    // most size, so the subtraction cannot wrap.
    while (size - offset >= sizeof (LV2_Atom_Property_Body))
    {
        LV2_Atom_Property_Body property;
        std::memcpy (&property, body + offset, sizeof (property));
        const uint32_t available = size - offset - static_cast<uint32_t> (sizeof (property));
        // A value that claims more bytes than the body has left rejects the whole message.
        if (property.value.size > available)
            return false;

        if (property.key == urids.patchSubject)
        {
            LV2_URID subject = 0;
            // Only a subject that names this plug-in is accepted; a message with no subject is
            // accepted too. Keys other than subject and property are skipped.
            if (!readUrid (property, offset, subject) || subject != urids.plugin)
                return false;
        }
        else if (property.key == urids.patchProperty)
        {
            if (!readUrid (property, offset, request.property))
                return false;
        }

        // Properties are padded to 8 bytes: a URID property is 16 + 4 = 20 bytes, stepped as 24.
        const uint64_t step = lv2_atom_pad_size (static_cast<uint32_t> (sizeof (property)) + property.value.size);
        // The last property may end the body unpadded; that ends the walk without failing.
        if (step > size - offset)
            break;
        offset += static_cast<uint32_t> (step);
    }

    return true;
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
// The event header is 16 bytes, the object body 8, and each of the two properties 24 (16 + 4 + 4
// padding), giving 72. Any compiler padding would change the bytes written.
static_assert (sizeof (PatchSetEvent) == 72);
} // namespace

bool appendPropertyValue (LV2_Atom_Sequence& sequence, uint32_t capacity, const PatchUrids& urids, int64_t frame,
                          LV2_URID property, float value) noexcept
{
    // atom.size counts the body only, so the bytes in use are the 8-byte header plus the padded
    // body. An empty sequence (size 8) uses 16 bytes, and capacity is the whole buffer's size.
    const uint64_t used = sizeof (LV2_Atom) + lv2_atom_pad_size (sequence.atom.size);
    if (used + sizeof (PatchSetEvent) > capacity)
        return false;

    PatchSetEvent e{};
    e.event.time.frames = frame;
    e.event.body.type = urids.atomObject;
    // The event's body is the object without the 16-byte time-and-atom header: 72 − 16 = 56.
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
    // Size grows from the padded end: an empty sequence goes from 8 to 16 − 8 + 72 = 80.
    sequence.atom.size = static_cast<uint32_t> (used - sizeof (LV2_Atom) + sizeof (e));
    return true;
}

int64_t lastEventFrame (const LV2_Atom_Sequence& sequence) noexcept
{
    // An empty or truncated sequence reports frame 0.
    int64_t last = 0;
    if (sequence.atom.size < sizeof (LV2_Atom_Sequence_Body))
        return last;

    const auto* base = reinterpret_cast<const uint8_t*> (&sequence.body);
    const uint32_t end = sequence.atom.size;
    // atom.size is measured from the body, whose first 8 bytes (unit and pad) come before the
    // first event.
    uint32_t offset = sizeof (LV2_Atom_Sequence_Body);

    while (end - offset >= sizeof (LV2_Atom_Event))
    {
        LV2_Atom_Event event;
        std::memcpy (&event, base + offset, sizeof (event));
        last = event.time.frames;

        const uint64_t step = lv2_atom_pad_size (static_cast<uint32_t> (sizeof (LV2_Atom_Event)) + event.body.size);
        // A truncated last event stops the walk, keeping the frame already read.
        if (step > end - offset)
            break;
        offset += static_cast<uint32_t> (step);
    }

    return last;
}
} // namespace lv2
