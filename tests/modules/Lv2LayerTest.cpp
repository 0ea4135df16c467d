// The LV2 layer's message and description handling on small hand-made inputs:
// what a host may send wrongly, and a full output port.

#include "modules/lv2/PatchMessages.h"
#include "modules/lv2/ScalePoints.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// URIDs chosen by the test, no host needed.
lv2::PatchUrids testUrids()
{
    // Each URID gets a distinct small number, and the cases below use these numbers directly: 1
    // object, 2 blank, 3 URID atom, 4 float atom, 6 get, 7 set, 8 subject key, 9 property key, 11
    // the plug-in.
    lv2::PatchUrids u;
    u.atomObject = 1;
    u.atomBlank = 2;
    u.atomUrid = 3;
    u.atomFloat = 4;
    u.atomSequence = 5;
    u.patchGet = 6;
    u.patchSet = 7;
    u.patchSubject = 8;
    u.patchProperty = 9;
    u.patchValue = 10;
    u.plugin = 11;
    return u;
}

// A sequence assembled from 32-bit words after its header.
std::vector<uint64_t> sequenceOf (const std::vector<uint32_t>& words, uint32_t declaredSize = 0)
{
    std::vector<uint64_t> storage (64);
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
    seq->atom.type = 5;
    // With declaredSize 0, the size is the 8-byte sequence body plus 4 bytes per word; for
    // example, "get all" has 6 words and declares 32. Any other value is written as given, so a
    // case can declare a size its words do not match.
    seq->atom.size =
        declaredSize != 0 ? declaredSize : static_cast<uint32_t> (sizeof (LV2_Atom_Sequence_Body) + words.size() * 4);
    std::memcpy (reinterpret_cast<uint8_t*> (storage.data()) + sizeof (LV2_Atom_Sequence), words.data(),
                 words.size() * 4);
    return storage;
}

// Returns the property of each request the parser reports, in order; the expectations show that a
// request for all properties arrives as 0.
std::vector<uint32_t> requestsIn (const std::vector<uint64_t>& storage)
{
    std::vector<uint32_t> properties;
    lv2::forEachPropertyRequest (reinterpret_cast<const LV2_Atom_Sequence*> (storage.data()), testUrids(),
                                 [&] (lv2::PropertyRequest r) { properties.push_back (r.property); });
    return properties;
}
} // namespace

TEST (Lv2Layer, PropertyRequestsAreReadOnlyWhenWellFormedAndForThePlugin)
{
    // Event: frames (2 words), body size, body type; object: id, otype; keys:
    // key, context, value size, value type, value, padding.
    const uint32_t frames0[]{0, 0};
    // Builds one event: two zero words for the 64-bit frame time, then the given body size and
    // type, then the body words. The size is passed separately so a case can make it disagree with
    // the words.
    const auto event = [&] (uint32_t bodySize, uint32_t type, std::vector<uint32_t> body)
    {
        std::vector<uint32_t> w (std::begin (frames0), std::end (frames0));
        w.push_back (bodySize);
        w.push_back (type);
        w.insert (w.end(), body.begin(), body.end());
        return w;
    };

    struct Case
    {
        const char* name;
        std::vector<uint32_t> words;
        uint32_t declaredSize;
        std::vector<uint32_t> expected;
    };
    // Tracing "get one": object id 0 and otype 6 (get), then key 9 (property), context 0, value
    // size 4, value type 3 (URID), value 42 and a padding word, making 8 words or 32 bytes. The
    // bad cases change one of these: value type 4, value size 400, event size 4000, or an event
    // size of 4 that cannot hold the id and otype.
    const Case cases[]{
        {"get all", event (8, 1, {0, 6}), 0, {0}},
        {"get all, blank object", event (8, 2, {0, 6}), 0, {0}},
        {"get one", event (32, 1, {0, 6, 9, 0, 4, 3, 42, 0}), 0, {42}},
        {"get for the plug-in", event (32, 1, {0, 6, 8, 0, 4, 3, 11, 0}), 0, {0}},
        {"get for another subject", event (32, 1, {0, 6, 8, 0, 4, 3, 12, 0}), 0, {}},
        {"a set is no request", event (8, 1, {0, 7}), 0, {}},
        {"property of the wrong type", event (32, 1, {0, 6, 9, 0, 4, 4, 42, 0}), 0, {}},
        {"key value runs past the object", event (32, 1, {0, 6, 9, 0, 400, 3, 42, 0}), 0, {}},
        {"event runs past the sequence", event (4000, 1, {0, 6}), 0, {}},
        {"sequence claims more than a header", {}, 4, {}},
        {"object too short", event (4, 1, {0, 6}), 0, {}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (requestsIn (sequenceOf (c.words, c.declaredSize)), c.expected) << c.name;
}

TEST (Lv2Layer, RepliesAppendAfterTheLastEventAndStopWhenThePortIsFull)
{
    const auto urids = testUrids();
    std::vector<uint64_t> storage (64); // 512 bytes
    auto& seq = *reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
    seq.atom.type = urids.atomSequence;
    seq.atom.size = sizeof (LV2_Atom_Sequence_Body);

    // Room for exactly two 72-byte events after the 16-byte header.
    const uint32_t capacity = 16 + 2 * 72;
    EXPECT_EQ (lv2::lastEventFrame (seq), 0);
    EXPECT_TRUE (lv2::appendPropertyValue (seq, capacity, urids, 5, 42, 7.0f));
    EXPECT_TRUE (lv2::appendPropertyValue (seq, capacity, urids, 9, 43, -0.5f));
    const auto sizeWhenFull = seq.atom.size;
    // The third event would go past the capacity, so the call returns false and the size must stay
    // unchanged, leaving no partial event for a host to read.
    EXPECT_FALSE (lv2::appendPropertyValue (seq, capacity, urids, 9, 44, 1.0f));
    EXPECT_EQ (seq.atom.size, sizeWhenFull);
    EXPECT_EQ (lv2::lastEventFrame (seq), 9);

    // Read back as a host would.
    std::vector<std::pair<uint32_t, float>> read;
    // The macro walks events up to the sequence's declared size, so it sees only the two accepted
    // events.
    LV2_ATOM_SEQUENCE_FOREACH (&seq, ev)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&ev->body);
        ASSERT_EQ (object->body.otype, urids.patchSet);
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, urids.patchProperty, &property, urids.patchValue, &value, 0);
        ASSERT_TRUE (property != nullptr && value != nullptr);
        ASSERT_EQ (value->type, urids.atomFloat);
        read.emplace_back (reinterpret_cast<const LV2_Atom_URID*> (property)->body,
                           reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }
    EXPECT_EQ (read, (std::vector<std::pair<uint32_t, float>>{{42, 7.0f}, {43, -0.5f}}));
}

// Two parameters whose names share a prefix, "count" and "counter", show that the rewrite matches
// whole names. Count's scale point values 0 and 1 take the given 1 and 2. Counter has one scale
// point but two values, and "missing" has no parameter in the text.
TEST (Lv2Layer, ChoiceValuesAreRewrittenOnlyInTheirOwnParameter)
{
    const juce::String description = "plug:count\n\ta lv2:Parameter ;\n\tlv2:minimum 1 ;\n"
                                     "\tlv2:scalePoint [\n\t\trdfs:label \"1\" ;\n\t\trdf:value 0 ;\n\t], [\n"
                                     "\t\trdfs:label \"2\" ;\n\t\trdf:value 1 ;\n\t] .\n\n"
                                     "plug:counter\n\ta lv2:Parameter ;\n"
                                     "\tlv2:scalePoint [\n\t\trdfs:label \"x\" ;\n\t\trdf:value 0 ;\n\t] .\n\n";

    const auto fixed = lv2::withChoiceValuesInRange (description, {{"count", {1.0f, 2.0f}},
                                                                   {"counter", {5.0f, 6.0f}}, // wrong count: kept
                                                                   {"missing", {1.0f}}});
    // The 1 to 2 replacement runs first, because replacing 0 with 1 first would let the second
    // step turn that value into 2 as well. Only the first "rdf:value 0 ;" belongs to count;
    // counter's stays 0.
    EXPECT_EQ (fixed, description.replace ("rdf:value 1 ;", "rdf:value 2 ;")
                          .replaceFirstOccurrenceOf ("rdf:value 0 ;", "rdf:value 1 ;"));
}
