#pragma once

// Reading and writing the LV2 patch messages through which hosts ask for and
// learn the plug-in's parameter values (properties). Works on the raw atom
// sequences of the ports; allocates nothing, so it runs on the audio thread.

#include "formats/lv2/AtomReading.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>

namespace lv2
{
struct PatchUrids
{
    LV2_URID atomObject = 0, atomBlank = 0, atomUrid = 0, atomFloat = 0, atomSequence = 0;
    LV2_URID patchGet = 0, patchSet = 0, patchSubject = 0, patchProperty = 0, patchValue = 0;
    LV2_URID plugin = 0;

    static PatchUrids map (const LV2_URID_Map& map, const char* pluginUri);
};

// What one patch:Get asks for: every property (property 0) or one.
struct PropertyRequest
{
    LV2_URID property = 0;
};

// Calls onRequest (PropertyRequest) for every patch:Get in the sequence that
// is addressed to the plug-in (no subject, or the plug-in's URI). Events and
// objects whose sizes run past the sequence are skipped.
template <typename Callback>
void forEachPropertyRequest (const LV2_Atom_Sequence* sequence, const PatchUrids& urids, Callback&& onRequest);

// Appends a patch:Set of one property with a float value, at the given frame,
// to an output sequence. capacity is the size the host gave the port's buffer
// (its atom size before the plug-in wrote anything). False when it is full.
bool appendPropertyValue (LV2_Atom_Sequence& sequence, uint32_t capacity, const PatchUrids& urids, int64_t frame,
                          LV2_URID property, float value) noexcept;

// The time of the last event in the sequence, or 0 when it holds none.
int64_t lastEventFrame (const LV2_Atom_Sequence& sequence) noexcept;

namespace detail
{
// Whether the object (its properties, as forEachObject gives them) is a
// patch:Get for the plug-in, and what it asks for.
bool readPropertyRequest (const uint8_t* properties, uint32_t size, const PatchUrids& urids,
                          PropertyRequest& request) noexcept;
} // namespace detail

template <typename Callback>
void forEachPropertyRequest (const LV2_Atom_Sequence* sequence, const PatchUrids& urids, Callback&& onRequest)
{
    forEachObject (sequence, urids.atomSequence, urids.atomObject, urids.atomBlank,
                   [&] (LV2_URID otype, const uint8_t* properties, uint32_t size)
                   {
                       PropertyRequest request;
                       if (otype == urids.patchGet && detail::readPropertyRequest (properties, size, urids, request))
                           onRequest (request);
                   });
}
} // namespace lv2
