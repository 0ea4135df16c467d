// Loads the built LV2 binary the way an LV2 host does, with only the LV2
// headers (no JUCE): instantiate with the required features, connect the
// ports, run blocks of many lengths.

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto [it, added] = ids.emplace (uri, static_cast<LV2_URID> (ids.size() + 1));
        return it->second;
    }

    LV2_URID_Map feature{this,
                         [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); }};

private:
    std::map<std::string, LV2_URID> ids;
};

// An atom sequence port buffer holding at most a few MIDI events.
class AtomSequence
{
public:
    explicit AtomSequence (UridMap& urids)
        : sequenceType (urids.map (LV2_ATOM__Sequence))
        , chunkType (urids.map (LV2_ATOM__Chunk))
        , midiType (urids.map (LV2_MIDI__MidiEvent))
    {
    }

    void* data() { return storage.data(); }

    void clearForInput()
    {
        auto* seq = sequence();
        seq->atom.type = sequenceType;
        seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
        seq->body.unit = 0;
        seq->body.pad = 0;
    }

    // Output ports get the capacity they may fill.
    void clearForOutput()
    {
        auto* seq = sequence();
        seq->atom.type = chunkType;
        seq->atom.size = static_cast<uint32_t> (storage.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    }

    void addMidi (int64_t frame, uint8_t status, uint8_t data1, uint8_t data2)
    {
        // Events follow the sequence header and the events before them.
        auto* bytes = reinterpret_cast<uint8_t*> (storage.data());
        const size_t at = sizeof (LV2_Atom) + sequence()->atom.size;

        LV2_Atom_Event event{};
        event.time.frames = frame;
        event.body.type = midiType;
        event.body.size = 3;
        const uint8_t message[]{status, data1, data2};
        std::memcpy (bytes + at, &event, sizeof (event));
        std::memcpy (bytes + at + sizeof (event), message, sizeof (message));
        sequence()->atom.size += static_cast<uint32_t> (lv2_atom_pad_size (sizeof (event) + sizeof (message)));
    }

private:
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }

    const LV2_URID sequenceType, chunkType, midiType;
    std::vector<uint64_t> storage = std::vector<uint64_t> (8192);
};

constexpr int announcedBlock = 512;
// Written by the host before each block; the plug-in must overwrite every
// sample of the block and nothing after it.
constexpr float unwritten = 12345.0f;
} // namespace

// A host may send blocks shorter or longer than the maximum it announced
// (hosts do, although the bounded-block feature forbids the latter). Every
// sample of every block is written, finite, and nothing past the block.
TEST (Lv2Host, BlocksOfAnyLengthFillExactlyTheHostsBuffers)
{
    void* const library = dlopen (OSTINEL_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
    ASSERT_NE (entry, nullptr);
    const LV2_Descriptor* descriptor = entry (0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_STREQ (descriptor->URI, OSTINEL_LV2_URI);

    UridMap urids;
    const int32_t maxBlock = announcedBlock;
    const LV2_Options_Option options[]{
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int),
         &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature mapFeature{LV2_URID__map, &urids.feature};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options)};
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[]{&mapFeature, &optionsFeature, &boundedFeature, nullptr};

    LV2_Handle plugin = descriptor->instantiate (descriptor, 48000.0, OSTINEL_LV2_BUNDLE "/", features);
    ASSERT_NE (plugin, nullptr);

    constexpr int longest = 16 * announcedBlock;
    std::vector<float> left (longest + 64), right (longest + 64);
    AtomSequence in (urids), out (urids);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;

    descriptor->connect_port (plugin, 0, left.data());
    descriptor->connect_port (plugin, 1, right.data());
    descriptor->connect_port (plugin, 2, in.data());
    descriptor->connect_port (plugin, 3, out.data());
    descriptor->connect_port (plugin, 4, &latency);
    descriptor->connect_port (plugin, 5, &freeWheeling);
    descriptor->connect_port (plugin, 6, &enabled);
    descriptor->activate (plugin);

    const int blockSizes[]{announcedBlock, 1, 600, 1024, longest, 256, 513, 4096, 2, announcedBlock * 3};
    for (int round = 0; round < 3; ++round)
        for (const int n : blockSizes)
        {
            SCOPED_TRACE (n);
            std::fill (left.begin(), left.end(), unwritten);
            std::fill (right.begin(), right.end(), unwritten);
            in.clearForInput();
            out.clearForOutput();
            in.addMidi (0, 0x90, 60, 127);
            in.addMidi (n - 1, 0x90, 64, 90);

            descriptor->run (plugin, static_cast<uint32_t> (n));

            for (const auto* channel : {&left, &right})
            {
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite ((*channel)[i]) && (*channel)[i] != unwritten) << "sample " << i;
                for (size_t i = static_cast<size_t> (n); i < channel->size(); ++i)
                    ASSERT_EQ ((*channel)[i], unwritten) << "written past the block at " << i;
            }
        }

    descriptor->deactivate (plugin);
    descriptor->cleanup (plugin);
}
