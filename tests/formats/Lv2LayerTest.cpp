// The LV2 layer's message and description handling on small hand-made inputs:
// what a host may send wrongly, and a full output port.

#include "formats/lv2/PatchMessages.h"
#include "formats/lv2/ScalePoints.h"
#include "formats/lv2/TimePosition.h"

#include "plugin/OstinelProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// URIDs chosen by the test, no host needed.
lv2::PatchUrids testUrids()
{
    // Each URID gets a distinct small number so the parser can tell keys apart. atomSequence 5,
    // atomObject 1 and atomBlank 2 match the types that sequenceOf and the cases below write by
    // hand.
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
    // 128 value-initialised 64-bit words give 1024 zeroed bytes with the 8-byte alignment LV2
    // atoms need, so the sequence body's unit and pad fields stay 0.
    std::vector<uint64_t> storage (128);
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
    seq->atom.type = 5;
    // The size counts the 8-byte sequence body plus the words, e.g. 6 words give 8 + 24 = 32; a
    // nonzero declaredSize replaces it, so a case can make the header disagree with what follows.
    seq->atom.size =
        declaredSize != 0 ? declaredSize : static_cast<uint32_t> (sizeof (LV2_Atom_Sequence_Body) + words.size() * 4);
    // The words go straight after the 16-byte sequence header (8-byte atom plus 8-byte body),
    // where the first event's frame time is read.
    if (!words.empty())
        std::memcpy (reinterpret_cast<uint8_t*> (storage.data()) + sizeof (LV2_Atom_Sequence), words.data(),
                     words.size() * 4);
    return storage;
}

std::vector<uint32_t> requestsIn (const std::vector<uint64_t>& storage)
{
    std::vector<uint32_t> properties;
    // A request for every property is reported as property 0, as the "get all" cases expect.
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
    // The body size counts the object body: 8 bytes for id and otype plus 24 per key (8 of key
    // header, 8 of atom header, 4 of value, 4 of padding), so one key gives 8 + 24 = 32.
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
    // In these words 6 is patchGet, 7 patchSet, 8 patchSubject, 9 patchProperty, 3 atomUrid, 4
    // atomFloat and 11 the plug-in. A malformed or foreign event yields no entry at all, while a
    // request for everything yields 0.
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

    // Each case builds its own sequence, and its name is printed on failure.
    for (const auto& c : cases)
        EXPECT_EQ (requestsIn (sequenceOf (c.words, c.declaredSize)), c.expected) << c.name;
}

TEST (Lv2Layer, RepliesAppendAfterTheLastEventAndStopWhenThePortIsFull)
{
    const auto urids = testUrids();
    // 512 bytes is well above capacity, so only the capacity argument limits the appends, not the
    // buffer.
    std::vector<uint64_t> storage (64); // 512 bytes
    auto& seq = *reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
    seq.atom.type = urids.atomSequence;
    // An empty sequence's size is just its 8-byte body, 16 bytes in all with the atom header.
    seq.atom.size = sizeof (LV2_Atom_Sequence_Body);

    // Room for exactly two 72-byte events after the 16-byte header.
    const uint32_t capacity = 16 + 2 * 72;
    // Each reply event takes 16 bytes of frame and atom header, 8 of object id and otype, and 24
    // for each of the property and value keys: 72. After two events the sequence holds 16 + 144 =
    // 160 bytes; a third would need 232, more than 176.
    EXPECT_EQ (lv2::lastEventFrame (seq), 0);
    // The arguments after the URIDs are the frame (5), the property URID (42) and the float value.
    EXPECT_TRUE (lv2::appendPropertyValue (seq, capacity, urids, 5, 42, 7.0f));
    EXPECT_TRUE (lv2::appendPropertyValue (seq, capacity, urids, 9, 43, -0.5f));
    const auto sizeWhenFull = seq.atom.size;
    // A rejected append leaves the size unchanged, so no partial event is left for a host to read.
    EXPECT_FALSE (lv2::appendPropertyValue (seq, capacity, urids, 9, 44, 1.0f));
    EXPECT_EQ (seq.atom.size, sizeWhenFull);
    // After events at frames 5 and 9, lastEventFrame reports 9, the frame of the last one
    // appended.
    EXPECT_EQ (lv2::lastEventFrame (seq), 9);

    // Read back as a host would.
    std::vector<std::pair<uint32_t, float>> read;
    // The read uses the LV2 atom utilities, checking that each event is a patchSet object carrying
    // a float value.
    LV2_ATOM_SEQUENCE_FOREACH (&seq, ev)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&ev->body);
        ASSERT_EQ (object->body.otype, urids.patchSet);
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // lv2_atom_object_get takes key and pointer pairs ended by 0, and leaves a pointer null
        // when its key is absent.
        lv2_atom_object_get (object, urids.patchProperty, &property, urids.patchValue, &value, 0);
        ASSERT_TRUE (property != nullptr && value != nullptr);
        ASSERT_EQ (value->type, urids.atomFloat);
        read.emplace_back (reinterpret_cast<const LV2_Atom_URID*> (property)->body,
                           reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }
    // Only the two accepted replies are read back, in the order they were appended; the rejected
    // 44 is absent.
    EXPECT_EQ (read, (std::vector<std::pair<uint32_t, float>>{{42, 7.0f}, {43, -0.5f}}));
}

TEST (Lv2Layer, ChoiceValuesAreRewrittenOnlyInTheirOwnParameter)
{
    // Two blocks whose subjects share the prefix plug:count. The first has two scale points valued
    // 0 and 1, the second one point valued 0.
    const juce::String description = "plug:count\n\ta lv2:Parameter ;\n\tlv2:minimum 1 ;\n"
                                     "\tlv2:scalePoint [\n\t\trdfs:label \"1\" ;\n\t\trdf:value 0 ;\n\t], [\n"
                                     "\t\trdfs:label \"2\" ;\n\t\trdf:value 1 ;\n\t] .\n\n"
                                     "plug:counter\n\ta lv2:Parameter ;\n"
                                     "\tlv2:scalePoint [\n\t\trdfs:label \"x\" ;\n\t\trdf:value 0 ;\n\t] .\n\n";

    // The map gives each choice's values in order. count's points 0 and 1 should become 1 and 2;
    // counter has one point for two values and is left as it is; missing has no block.
    const auto mended = lv2::withChoiceValuesInRange (description, {{"count", {1.0f, 2.0f}},
                                                                    {"counter", {5.0f, 6.0f}}, // wrong count: kept
                                                                    {"missing", {1.0f}}});
    // Every value 1 is replaced with 2 before the first value 0 becomes 1, so the new 1 is not
    // turned into 2. Only the first 0 changes, so counter's own 0 must stay, showing plug:counter
    // is not taken for plug:count.
    EXPECT_EQ (mended.text, description.replace ("rdf:value 1 ;", "rdf:value 2 ;")
                                .replaceFirstOccurrenceOf ("rdf:value 0 ;", "rdf:value 1 ;"));
    // What could not be mended is named, so the build can stop on it.
    EXPECT_EQ (mended.problems, (juce::StringArray{"plug:counter lists 1 \"rdf:value\" scale points, 2 expected",
                                                   "no block \"plug:missing\" ending in \" .\""}));
}

TEST (Lv2Layer, TheMaintainersAddressBecomesAMailtoIri)
{
    const juce::String bare = "\t\tfoaf:name \"Maker\" ;\n\t\tfoaf:mbox <help@maker.example> ;\n";
    // The bare address in angle brackets is turned into a mailto IRI, and nothing else in the text
    // changes.
    const auto mended = lv2::withMailtoAddress (bare, "help@maker.example");
    EXPECT_EQ (mended.text, bare.replace ("<help@", "<mailto:help@"));
    EXPECT_TRUE (mended.problems.isEmpty());

    // Mending again changes nothing; a description without the line is named.
    EXPECT_EQ (lv2::withMailtoAddress (mended.text, "help@maker.example").text, mended.text);
    // An address with no matching foaf:mbox line is reported by name in problems.
    EXPECT_EQ (lv2::withMailtoAddress (bare, "other@maker.example").problems,
               juce::StringArray{"no \"foaf:mbox <other@maker.example>\""});
}

TEST (Lv2Layer, PortOrderIsAudioThenAtomInThenAtomOut)
{
    // Builds one port block with the given types and index. checkPortOrder's second argument is
    // the number of audio outputs.
    const auto port = [] (const char* kind, int index)
    { return juce::String ("[\n\t\ta ") + kind + " ;\n\t\tlv2:index " + juce::String (index) + " ;\n\t] , "; };
    const auto audio0 = port ("lv2:OutputPort , lv2:AudioPort", 0), audio1 = port ("lv2:OutputPort , lv2:AudioPort", 1);
    const auto in2 = port ("lv2:InputPort , atom:AtomPort", 2), out3 = port ("lv2:OutputPort , atom:AtomPort", 3);

    // With 2 audio outputs, indices 0 and 1 must be audio outputs, 2 an atom input and 3 an atom
    // output; an empty string means the order holds.
    EXPECT_EQ (lv2::checkPortOrder (audio0 + audio1 + in2 + out3, 2), "");
    EXPECT_EQ (lv2::checkPortOrder (out3 + in2 + audio1 + audio0, 2), ""); // listed in any order
    // With the atom ports swapped, the message names port 2 and the type it should have.
    EXPECT_EQ (lv2::checkPortOrder (audio0 + audio1 + port ("lv2:OutputPort , atom:AtomPort", 2) +
                                        port ("lv2:InputPort , atom:AtomPort", 3),
                                    2),
               "port 2 is not \"a lv2:InputPort , atom:AtomPort\"");
    // With index 1 absent, checking reports port 1 as not an audio port.
    EXPECT_EQ (lv2::checkPortOrder (audio0 + in2 + out3, 2), "port 1 is not \"lv2:AudioPort\"");
}

#if defined(OSTINEL_LV2_DESCRIPTION)
// The description the framework generated in this build has the shape the
// layer's checks and mends expect: were the framework to change it, this
// fails before any host sees the plug-in.
TEST (Lv2Layer, TheBuiltDescriptionHasTheExpectedShape)
{
    // OSTINEL_LV2_DESCRIPTION is a file path given at build time; this test exists only when it is
    // defined.
    const auto text = juce::File (OSTINEL_LV2_DESCRIPTION).loadFileAsString();
    ASSERT_TRUE (text.isNotEmpty()) << OSTINEL_LV2_DESCRIPTION;

    const auto processor = std::make_unique<OstinelProcessor>();
    // The choices come from a real processor's parameters, and at least five are expected.
    const auto choices = lv2::choicesOf (*processor);
    EXPECT_GE (choices.size(), 5u);

    // Already mended at build time: mending again finds every choice and
    // changes nothing.
    const auto mended = lv2::withChoiceValuesInRange (text, choices);
    EXPECT_TRUE (mended.problems.isEmpty()) << mended.problems.joinIntoString ("\n");
    EXPECT_EQ (mended.text, text);
    // The number of audio outputs to check comes from the processor's output channel count.
    EXPECT_EQ (lv2::checkPortOrder (text, processor->getTotalNumOutputChannels()), "");
    EXPECT_TRUE (text.contains ("foaf:mbox <mailto:support@tesselby.com> ;")) << text;
}
#endif

TEST (Lv2Layer, BarAndBeatGiveThePositionInQuarterNotes)
{
    // atomSequence, atomObject and atomBlank share the patch test's numbers, so sequenceOf's type
    // 5 and the object type 1 below apply here too.
    lv2::TimeUrids u;
    u.atomSequence = 5;
    u.atomObject = 1;
    u.atomBlank = 2;
    u.atomInt = 20;
    u.atomLong = 21;
    u.atomFloat = 22;
    u.atomDouble = 23;
    u.position = 30;
    u.beat = 31;
    u.bar = 32;
    u.barBeat = 33;
    u.beatsPerBar = 34;
    u.beatUnit = 35;
    u.frame = 36;
    u.beatsPerMinute = 37;

    // A time:Position event with the given keys; every value is 8 bytes
    // (Long and Double as themselves, Int and Float in the first 4 bytes).
    struct Key
    {
        uint32_t key, type;
        double value;
    };
    const auto position = [&] (std::vector<Key> keys, uint32_t otype = 30)
    {
        // The header words are two frame words, the body size (8 + 24 per key), type 1
        // (atomObject), id 0, then otype, where 30 is the position URID.
        std::vector<uint32_t> w{0, 0, static_cast<uint32_t> (8 + keys.size() * 24), 1, 0, otype};
        for (const auto& k : keys)
        {
            uint32_t bits[2]{};
            // Int and Float atoms declare 4 bytes and leave the second value word as zero padding;
            // Long and Double fill both words.
            const uint32_t size = (k.type == u.atomInt || k.type == u.atomFloat) ? 4 : 8;
            if (k.type == u.atomInt)
                bits[0] = static_cast<uint32_t> (static_cast<int32_t> (k.value));
            else if (k.type == u.atomFloat)
            {
                const float f = static_cast<float> (k.value);
                std::memcpy (bits, &f, 4);
            }
            else if (k.type == u.atomLong)
            {
                const int64_t l = static_cast<int64_t> (k.value);
                std::memcpy (bits, &l, 8);
            }
            else
                std::memcpy (bits, &k.value, 8);
            // Each key entry is 24 bytes: key, context 0, size, type and two value words.
            w.insert (w.end(), {k.key, 0, size, k.type, bits[0], bits[1]});
        }
        return w;
    };
    // As Ardour sends it: bar (Long), barBeat (Float), beatUnit (Int), beatsPerBar (Float).
    const auto ardour = [&] (double bar, double barBeat, double perBar, double unit)
    {
        // Bar counts from 0 and barBeat is the beat within the bar, so 4/4, bar 2, barBeat 1.5
        // gives 2 × 4 + 1.5 = 9.5 beats, which are quarter notes since the unit is 4.
        return std::vector<Key>{{u.bar, u.atomLong, bar},
                                {u.barBeat, u.atomFloat, barBeat},
                                {u.beatUnit, u.atomInt, unit},
                                {u.beatsPerBar, u.atomFloat, perBar}};
    };
    // Joining two events puts both in one sequence, so a case can check which message counts.
    const auto join = [] (std::vector<uint32_t> a, const std::vector<uint32_t>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    struct Case
    {
        const char* name;
        std::vector<uint32_t> words;
        std::optional<double> expected;
    };
    // The same keys plus a global beat, which makes the result nullopt.
    auto withBeat = ardour (2, 1.5, 4, 4);
    withBeat.push_back ({u.beat, u.atomDouble, 9.5});
    // As Qtractor sends it (48 kHz, 120 bpm, one beat every 24000 frames):
    // bar from 0, beat in the bar from 1, barBeat the beats before the bar.
    const auto qtractor = [&] (double bar, double beat, double barBeat, double frame, double perBar, double unit)
    {
        // Seven keys, beatsPerMinute fixed at 120, so one beat is 24000 frames at 48 kHz.
        return std::vector<Key>{{u.frame, u.atomLong, frame},        {u.bar, u.atomLong, bar},
                                {u.beat, u.atomDouble, beat},        {u.barBeat, u.atomFloat, barBeat},
                                {u.beatUnit, u.atomInt, unit},       {u.beatsPerBar, u.atomFloat, perBar},
                                {u.beatsPerMinute, u.atomFloat, 120}};
    };
    // 6/8: (1 × 6 + 3) eighths × 4/8 = 4.5. Qtractor, bar 1, beat 3, barBeat 4: 4 + (3 − 1) = 6
    // beats; frame 150000 / 24000 = 6.25 lies within beat 6, so 6.25, while frame 0 does not and
    // 6.0 stays. In 6/8: 6 + 1 = 7 eighths = 3.5.
    const Case cases[]{
        {"4/4, bar 2, beat 1.5", position (ardour (2, 1.5, 4, 4)), 9.5},
        {"6/8 counts eighths", position (ardour (1, 3, 6, 8)), 4.5},
        {"doubles as well",
         position ({{u.bar, u.atomDouble, 1},
                    {u.barBeat, u.atomDouble, 0.25},
                    {u.beatUnit, u.atomDouble, 4},
                    {u.beatsPerBar, u.atomDouble, 3}}),
         3.25},
        {"the last message counts", join (position (ardour (0, 0, 4, 4)), position (ardour (3, 0, 4, 4))), 12.0},
        {"a global beat is the client's to read", position (withBeat), std::nullopt},
        {"Qtractor at the start", position (qtractor (0, 1, 0, 0, 4, 4)), 0.0},
        {"Qtractor, bar 1 beat 3, refined by its frame", position (qtractor (1, 3, 4, 150000, 4, 4)), 6.25},
        {"Qtractor, a frame outside the beat (a tempo map) keeps the whole beat",
         position (qtractor (1, 3, 4, 0, 4, 4)), 6.0},
        {"Qtractor in 6/8 counts eighths", position (qtractor (1, 2, 6, 10, 6, 8)), 3.5},
        {"a beat past the bar is nobody's form", position (qtractor (1, 7, 4, 0, 4, 4)), std::nullopt},
        {"a standard whole beat after a shorter first bar", position (qtractor (1, 3, 0, 0, 4, 4)), std::nullopt},
        {"no beat unit",
         position ({{u.bar, u.atomLong, 1}, {u.barBeat, u.atomFloat, 0}, {u.beatsPerBar, u.atomFloat, 4}}),
         std::nullopt},
        {"beat unit 0", position (ardour (1, 0, 4, 0)), std::nullopt},
        {"another object", position (ardour (1, 0, 4, 4), 99), std::nullopt},
        {"a text where a number belongs",
         position ({{u.bar, 77, 1},
                    {u.barBeat, u.atomFloat, 0},
                    {u.beatUnit, u.atomInt, 4},
                    {u.beatsPerBar, u.atomFloat, 4}}),
         std::nullopt},
    };

    for (const auto& c : cases)
    {
        // 48000 is the rate that a position's frame is measured against.
        const auto storage = sequenceOf (c.words);
        EXPECT_EQ (
            lv2::quarterNotesFromBarAndBeat (reinterpret_cast<const LV2_Atom_Sequence*> (storage.data()), u, 48000.0),
            c.expected)
            << c.name;
    }
}
