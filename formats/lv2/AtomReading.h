#pragma once

// Bounded reading of the atoms a host hands the plug-in: every size is checked
// against the space that holds it before anything behind it is read, so a
// malformed sequence ends the reading instead of running past its buffer.
// Allocates nothing.

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace lv2
{
// Calls onEvent (event, body) for each event of the sequence whose body lies
// inside it; body points at the event's body, event.body.size bytes long. The
// sequence's type is not checked: the caller knows what it holds.
template <typename Callback>
void forEachEvent (const LV2_Atom_Sequence& sequence, Callback&& onEvent)
{
    if (sequence.atom.size < sizeof (LV2_Atom_Sequence_Body))
        return;

    const auto* base = reinterpret_cast<const uint8_t*> (&sequence.body);
    const uint32_t end = sequence.atom.size;
    uint32_t offset = sizeof (LV2_Atom_Sequence_Body);

    while (end - offset >= sizeof (LV2_Atom_Event))
    {
        LV2_Atom_Event event;
        std::memcpy (&event, base + offset, sizeof (event));
        const uint32_t available = end - offset - static_cast<uint32_t> (sizeof (LV2_Atom_Event));
        if (event.body.size > available)
            return;

        onEvent (event, base + offset + sizeof (LV2_Atom_Event));

        const uint64_t step = lv2_atom_pad_size (static_cast<uint32_t> (sizeof (LV2_Atom_Event)) + event.body.size);
        if (step > end - offset)
            return;
        offset += static_cast<uint32_t> (step);
    }
}

// Calls onObject (otype, body, size) for each event whose body is an object
// (atom:Object or atom:Blank, given as URIDs); body points at the object's
// properties, after its id and type, and size is their length in bytes.
template <typename Callback>
void forEachObject (const LV2_Atom_Sequence* sequence, LV2_URID atomSequence, LV2_URID atomObject, LV2_URID atomBlank,
                    Callback&& onObject)
{
    if (sequence == nullptr || sequence->atom.type != atomSequence)
        return;

    forEachEvent (*sequence,
                  [&] (const LV2_Atom_Event& event, const uint8_t* body)
                  {
                      if ((event.body.type != atomObject && event.body.type != atomBlank) ||
                          event.body.size < sizeof (LV2_Atom_Object_Body))
                          return;

                      LV2_Atom_Object_Body object;
                      std::memcpy (&object, body, sizeof (object));
                      onObject (object.otype, body + sizeof (object),
                                static_cast<uint32_t> (event.body.size - sizeof (LV2_Atom_Object_Body)));
                  });
}

// Calls onProperty (key, valueType, value, valueSize) for each property of an
// object's body as forEachObject gives it. Returns false when a property runs
// past the body (the properties before it have been given).
template <typename Callback>
bool forEachProperty (const uint8_t* properties, uint32_t size, Callback&& onProperty)
{
    uint32_t offset = 0;

    while (size - offset >= sizeof (LV2_Atom_Property_Body))
    {
        LV2_Atom_Property_Body property;
        std::memcpy (&property, properties + offset, sizeof (property));
        const uint32_t available = size - offset - static_cast<uint32_t> (sizeof (property));
        if (property.value.size > available)
            return false;

        onProperty (property.key, property.value.type, properties + offset + sizeof (property), property.value.size);

        const uint64_t step = lv2_atom_pad_size (static_cast<uint32_t> (sizeof (property)) + property.value.size);
        if (step > size - offset)
            break;
        offset += static_cast<uint32_t> (step);
    }

    return true;
}
} // namespace lv2
