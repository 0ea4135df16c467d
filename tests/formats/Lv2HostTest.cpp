// Loads the built LV2 binary the way an LV2 host does, with only the LV2
// headers (no JUCE): instantiate with the required features, connect the
// ports, run blocks of many lengths.

#include "support/Onsets.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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

    std::string unmap (LV2_URID id) const
    {
        for (const auto& [uri, value] : ids)
            if (value == id)
                return uri;
        return {};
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

    // A patch message (patch:Get or patch:Set) from the host, as the body of
    // an atom:Object: its keys with URID or float values.
    struct Key
    {
        LV2_URID key;
        LV2_URID type;
        uint32_t bits;
    };

    void addObject (int64_t frame, LV2_URID objectType, LV2_URID atomObject, const std::vector<Key>& keys)
    {
        auto* bytes = reinterpret_cast<uint8_t*> (storage.data());
        const size_t at = sizeof (LV2_Atom) + sequence()->atom.size;

        LV2_Atom_Event event{};
        event.time.frames = frame;
        event.body.type = atomObject;
        event.body.size = static_cast<uint32_t> (sizeof (LV2_Atom_Object_Body) + keys.size() * 24);
        const LV2_Atom_Object_Body body{0, objectType};
        std::memcpy (bytes + at, &event, sizeof (event));
        std::memcpy (bytes + at + sizeof (event), &body, sizeof (body));

        size_t offset = at + sizeof (event) + sizeof (body);
        for (const auto& k : keys)
        {
            const uint32_t header[]{k.key, 0, 4, k.type, k.bits, 0};
            std::memcpy (bytes + offset, header, sizeof (header));
            offset += sizeof (header);
        }
        sequence()->atom.size += static_cast<uint32_t> (lv2_atom_pad_size (sizeof (event) + event.body.size));
    }

    // Every patch:Set the plug-in wrote: property URI and float value.
    std::map<std::string, float> propertyValues (const UridMap& urids, LV2_URID patchSet, LV2_URID patchProperty,
                                                 LV2_URID patchValue) const
    {
        std::map<std::string, float> values;
        const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*> (storage.data());
        LV2_ATOM_SEQUENCE_FOREACH (seq, ev)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&ev->body);
            if (object->body.otype != patchSet)
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
            if (property != nullptr && value != nullptr && value->size == sizeof (float))
                values[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] =
                    reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
        return values;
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
constexpr int longest = 16 * announcedBlock;
// The largest block any test sends.
constexpr int largestBlock = 16384;

// The plug-in loaded, instantiated with the features the client requires and
// its ports connected: audio 0-1, atom input 2 and output 3, then latency,
// free-wheeling and enabled.
class HostedPlugin
{
public:
    explicit HostedPlugin (UridMap& urids, int maxBlockLength = announcedBlock, bool offline = false)
        : library (dlopen (OSTINEL_LV2_BINARY, RTLD_NOW | RTLD_LOCAL))
        , in (urids)
        , out (urids)
        , freeWheeling (offline ? 1.0f : 0.0f)
        , maxBlock (maxBlockLength)
    {
        if (library == nullptr)
            return;
        if (const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor")))
            descriptor = entry (0);
        if (descriptor == nullptr)
            return;

        options[0] = {LV2_OPTIONS_INSTANCE,      0,        urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                      urids.map (LV2_ATOM__Int), &maxBlock};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        mapFeature = {LV2_URID__map, &urids.feature};
        optionsFeature = {LV2_OPTIONS__options, options};
        const LV2_Feature* features[]{&mapFeature, &optionsFeature, &boundedFeature, nullptr};

        plugin = descriptor->instantiate (descriptor, 48000.0, OSTINEL_LV2_BUNDLE "/", features);
        if (plugin == nullptr)
            return;

        in.clearForInput();
        descriptor->connect_port (plugin, 0, left.data());
        descriptor->connect_port (plugin, 1, right.data());
        descriptor->connect_port (plugin, 2, in.data());
        descriptor->connect_port (plugin, 3, out.data());
        descriptor->connect_port (plugin, 4, &latency);
        descriptor->connect_port (plugin, 5, &freeWheeling);
        descriptor->connect_port (plugin, 6, &enabled);
        descriptor->activate (plugin);
    }

    ~HostedPlugin()
    {
        if (plugin != nullptr)
        {
            descriptor->deactivate (plugin);
            descriptor->cleanup (plugin);
        }
    }

    bool isLoaded() const { return plugin != nullptr; }

    // Runs one block of n samples on whatever the input port holds, then
    // clears it for the next block.
    void run (int n)
    {
        out.clearForOutput();
        descriptor->run (plugin, static_cast<uint32_t> (n));
        in.clearForInput();
    }

    const LV2_State_Interface* state() const
    {
        return static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    void* library;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle plugin = nullptr;
    std::vector<float> left = std::vector<float> (largestBlock + 64), right = std::vector<float> (largestBlock + 64);
    AtomSequence in, out;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;

private:
    int32_t maxBlock;
    LV2_Options_Option options[2]{};
    LV2_Feature mapFeature{}, optionsFeature{};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
};

// The parameters the plug-in description lists: URI, default and range.
struct DescribedParameter
{
    float minimum = 0, maximum = 0, defaultValue = 0;
    std::vector<float> choices;
};

std::map<std::string, DescribedParameter> describedParameters()
{
    std::ifstream file (OSTINEL_LV2_BUNDLE "/dsp.ttl");
    std::stringstream text;
    text << file.rdbuf();
    const std::string ttl = text.str();

    std::map<std::string, DescribedParameter> result;
    const std::regex block ("\nplug:(\\S+)\n\ta lv2:Parameter ;([^]*?) \\.\n");
    const auto number = [] (const std::string& body, const std::string& key)
    {
        std::smatch m;
        return std::regex_search (body, m, std::regex (key + " (\\S+?)\\s*;")) ? std::stof (m[1]) : NAN;
    };

    for (std::sregex_iterator it (ttl.begin(), ttl.end(), block), end; it != end; ++it)
    {
        const std::string body = (*it)[2];
        auto& p = result[std::string (OSTINEL_LV2_URI ":") + (*it)[1].str()];
        p.minimum = number (body, "lv2:minimum");
        p.maximum = number (body, "lv2:maximum");
        p.defaultValue = number (body, "lv2:default");
        const std::regex choice ("rdf:value (\\S+) ;");
        for (std::sregex_iterator c (body.begin(), body.end(), choice), cend; c != cend; ++c)
            p.choices.push_back (std::stof ((*c)[1]));
    }
    return result;
}
} // namespace

// A host may send blocks shorter or longer than the maximum it announced
// (hosts do, although the bounded-block feature forbids the latter). Every
// sample of every block is written, finite, and nothing past the block.
TEST (Lv2Host, BlocksOfAnyLengthFillExactlyTheHostsBuffers)
{
    UridMap urids;
    HostedPlugin host (urids);
    ASSERT_TRUE (host.isLoaded()) << dlerror();
    EXPECT_STREQ (host.descriptor->URI, OSTINEL_LV2_URI);

    const int blockSizes[]{announcedBlock, 1, 600, 1024, longest, 256, 513, 4096, 2, announcedBlock * 3};
    for (int round = 0; round < 3; ++round)
        for (const int n : blockSizes)
        {
            SCOPED_TRACE (n);
            std::fill (host.left.begin(), host.left.end(), unwritten);
            std::fill (host.right.begin(), host.right.end(), unwritten);
            host.in.clearForInput();
            host.in.addMidi (0, 0x90, 60, 127);
            host.in.addMidi (n - 1, 0x90, 64, 90);

            host.run (n);

            for (const auto* channel : {&host.left, &host.right})
            {
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite ((*channel)[i]) && (*channel)[i] != unwritten) << "sample " << i;
                for (size_t i = static_cast<size_t> (n); i < channel->size(); ++i)
                    ASSERT_EQ ((*channel)[i], unwritten) << "written past the block at " << i;
            }
        }
}

// Hosts show and automate parameters as LV2 properties: they ask with
// patch:Get and learn values from the plug-in's patch:Set. The plug-in
// answers with every described property's real value, reports the values
// again after a state restore, and its described choices lie in the range
// the host sends values in.
TEST (Lv2Host, PropertiesReportTheRealValues)
{
    UridMap urids;
    const auto patchGet = urids.map (LV2_PATCH__Get), patchSet = urids.map (LV2_PATCH__Set);
    const auto patchProperty = urids.map (LV2_PATCH__property), patchValue = urids.map (LV2_PATCH__value);
    const auto atomObject = urids.map (LV2_ATOM__Object), atomUrid = urids.map (LV2_ATOM__URID);
    const auto atomFloat = urids.map (LV2_ATOM__Float);
    const std::string clappers = OSTINEL_LV2_URI ":clappers", volume = OSTINEL_LV2_URI ":volume";

    const auto described = describedParameters();
    ASSERT_EQ (described.size(), 51u);
    for (const auto& [uri, p] : described)
    {
        SCOPED_TRACE (uri);
        for (const float choice : p.choices)
            EXPECT_TRUE (choice >= p.minimum && choice <= p.maximum) << choice;
        if (!p.choices.empty())
            EXPECT_NE (std::find (p.choices.begin(), p.choices.end(), p.defaultValue), p.choices.end());
    }
    ASSERT_EQ (described.at (clappers).choices, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));

    HostedPlugin host (urids);
    ASSERT_TRUE (host.isLoaded()) << dlerror();
    const auto values = [&] { return host.out.propertyValues (urids, patchSet, patchProperty, patchValue); };

    // Right after instantiation, and again when asked: every property, at its default.
    for (const bool ask : {false, true})
    {
        SCOPED_TRACE (ask ? "asked" : "instantiated");
        if (ask)
            host.in.addObject (0, patchGet, atomObject, {});
        host.run (announcedBlock);
        const auto reported = values();
        ASSERT_EQ (reported.size(), described.size());
        for (const auto& [uri, p] : described)
            EXPECT_FLOAT_EQ (reported.at (uri), p.defaultValue) << uri;
    }

    // Nothing asked, nothing changed: nothing reported.
    host.run (announcedBlock);
    EXPECT_TRUE (values().empty());

    // A value set by the host, then asked for alone.
    uint32_t bits = 0;
    const float seven = 7.0f, half = 0.35f;
    std::memcpy (&bits, &seven, 4);
    host.in.addObject (0, patchSet, atomObject,
                       {{patchProperty, atomUrid, urids.map (clappers.c_str())}, {patchValue, atomFloat, bits}});
    std::memcpy (&bits, &half, 4);
    host.in.addObject (0, patchSet, atomObject,
                       {{patchProperty, atomUrid, urids.map (volume.c_str())}, {patchValue, atomFloat, bits}});
    host.run (announcedBlock);
    host.in.addObject (0, patchGet, atomObject, {{patchProperty, atomUrid, urids.map (clappers.c_str())}});
    host.run (announcedBlock);
    EXPECT_EQ (values(), (std::map<std::string, float>{{clappers, 7.0f}}));

    // Saved and restored into a new instance: it reports the restored values.
    std::map<uint32_t, std::string> saved;
    const auto store = [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        (*static_cast<std::map<uint32_t, std::string>*> (h))[key] =
            std::string (static_cast<const char*> (value), size);
        return LV2_STATE_SUCCESS;
    };
    ASSERT_EQ (host.state()->save (host.plugin, store, &saved, 0, nullptr), LV2_STATE_SUCCESS);

    HostedPlugin reopened (urids);
    ASSERT_TRUE (reopened.isLoaded());
    reopened.run (announcedBlock); // the report after instantiation
    // The state is stored as a string atom.
    const auto stringType = urids.map (LV2_ATOM__String);
    const auto retrieveString = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                                    uint32_t* flags) -> const void*
    {
        auto& state = *static_cast<std::pair<std::map<uint32_t, std::string>*, uint32_t>*> (h);
        const auto it = state.first->find (key);
        if (it == state.first->end())
            return nullptr;
        *size = it->second.size();
        *type = state.second;
        *flags = 0;
        return it->second.data();
    };
    std::pair<std::map<uint32_t, std::string>*, uint32_t> handle{&saved, stringType};
    ASSERT_EQ (reopened.state()->restore (reopened.plugin, retrieveString, &handle, 0, nullptr), LV2_STATE_SUCCESS);
    reopened.run (announcedBlock);
    const auto restored = reopened.out.propertyValues (urids, patchSet, patchProperty, patchValue);
    ASSERT_EQ (restored.size(), described.size());
    EXPECT_FLOAT_EQ (restored.at (clappers), 7.0f);
    EXPECT_NEAR (restored.at (volume), 0.35f, 1.0e-6f);
}

// The editor, opened the way an LV2 host opens it: through the UI descriptor,
// with the plug-in instance handed over by the instance-access feature and a
// window of the host's as its parent, driven by the idle interface; several
// times on one instance. Needs an X display (CTest runs it in a virtual one).
TEST (Lv2Editor, OpensAndClosesOnTheHostsInstance)
{
    Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";

    UridMap urids;
    HostedPlugin host (urids);
    ASSERT_TRUE (host.isLoaded()) << dlerror();
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (host.library, "lv2ui_descriptor"));
    ASSERT_NE (entry, nullptr);
    const LV2UI_Descriptor* ui = entry (0);
    ASSERT_NE (ui, nullptr);

    const Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1200, 900, 0, 0, 0);
    XMapWindow (display, parent);
    XFlush (display);

    const LV2_Feature instanceAccess{LV2_INSTANCE_ACCESS_URI, host.plugin};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*> (parent)};
    const LV2_Feature mapFeature{LV2_URID__map, &urids.feature};
    const LV2_Feature* features[]{&instanceAccess, &parentFeature, &mapFeature, nullptr};

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        LV2UI_Widget widget = nullptr;
        const LV2UI_Handle editor = ui->instantiate (
            ui, OSTINEL_LV2_URI, OSTINEL_LV2_BUNDLE "/",
            [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, &widget, features);
        ASSERT_NE (editor, nullptr);
        EXPECT_NE (widget, nullptr);

        const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idle, nullptr);
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_EQ (idle->idle (editor), 0);
            host.run (announcedBlock); // the plug-in keeps playing meanwhile
        }

        ui->cleanup (editor);
    }

    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}

// A host that reports the transport once and then only rolls (as Ardour
// does), bouncing with long blocks: the auto-rhythm plays every clap of a
// playback with short blocks, at the same times. The default pattern at
// 150 bpm claps on beats two and four: five claps in four seconds.
TEST (Lv2Host, TheRhythmPlaysEveryStepAtAnyBlockSize)
{
    constexpr int rate = 48000, length = 4 * rate;
    const auto render = [] (int blockSize)
    {
        UridMap urids;
        HostedPlugin host (urids, blockSize, true);
        EXPECT_TRUE (host.isLoaded());
        if (!host.isLoaded())
            return std::vector<int>{};

        const auto atomObject = urids.map (LV2_ATOM__Object), atomFloat = urids.map (LV2_ATOM__Float);
        const auto atomInt = urids.map (LV2_ATOM__Int);
        const auto f = [] (float v) { return std::bit_cast<uint32_t> (v); };
        // One clapper on time: each clap's onset is its step's.
        const auto patchSet = urids.map (LV2_PATCH__Set), patchProperty = urids.map (LV2_PATCH__property);
        const auto patchValue = urids.map (LV2_PATCH__value), atomUrid = urids.map (LV2_ATOM__URID);
        for (const auto& [id, value] : {std::pair{":clappers", 1.0f}, {":slop", 0.0f}})
        {
            host.in.addObject (0, patchSet, atomObject,
                               {{patchProperty, atomUrid, urids.map ((std::string (OSTINEL_LV2_URI) + id).c_str())},
                                {patchValue, atomFloat, f (value)}});
            host.run (1);
        }

        std::vector<float> left, right;
        for (int at = 0; at < length; at += blockSize)
        {
            const int n = std::min (blockSize, length - at);
            if (at == 0)
                host.in.addObject (0, urids.map (LV2_TIME__Position), atomObject,
                                   {{urids.map (LV2_TIME__speed), atomFloat, f (1.0f)},
                                    {urids.map (LV2_TIME__beatsPerMinute), atomFloat, f (150.0f)},
                                    {urids.map (LV2_TIME__beat), atomFloat, f (0.0f)},
                                    {urids.map (LV2_TIME__beatsPerBar), atomFloat, f (4.0f)},
                                    {urids.map (LV2_TIME__beatUnit), atomInt, 4u}});
            host.run (n);
            left.insert (left.end(), host.left.begin(), host.left.begin() + n);
            right.insert (right.end(), host.right.begin(), host.right.begin() + n);
        }
        return onsetsOf (left.data(), right.data(), length);
    };

    const auto reference = render (512);
    if (reference.empty())
        GTEST_SKIP() << "the plug-in stayed silent: no installed clap library";
    ASSERT_EQ (reference.size(), 5u) << ::testing::PrintToString (reference);
    for (const int blockSize : {8192, 16384})
    {
        const auto onsets = render (blockSize);
        ASSERT_EQ (onsets.size(), reference.size()) << "blocks of " << blockSize;
        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR (onsets[i], reference[i], rate / 1000) << "onset " << i << ", blocks of " << blockSize;
    }
}

namespace
{
// The factory presets as the repository's files hold them, in file order:
// the name and each parameter's plain value by ID.
struct PresetFile
{
    std::string name;
    std::map<std::string, float> values;
};

std::vector<PresetFile> repositoryPresets()
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator (OSTINEL_PRESETS_DIR))
        if (entry.path().extension() == ".xml")
            paths.push_back (entry.path());
    std::sort (paths.begin(), paths.end());

    std::vector<PresetFile> presets;
    const std::regex name ("<KV-7 name=\"([^\"]+)\">");
    const std::regex param ("<PARAM id=\"([^\"]+)\" value=\"([^\"]+)\"/>");
    for (const auto& path : paths)
    {
        std::ifstream in (path);
        std::stringstream text;
        text << in.rdbuf();
        const auto s = text.str();
        PresetFile preset;
        if (std::smatch m; std::regex_search (s, m, name))
            preset.name = m[1];
        for (auto it = std::sregex_iterator (s.begin(), s.end(), param); it != std::sregex_iterator(); ++it)
            preset.values[OSTINEL_LV2_URI ":" + (*it)[1].str()] = std::stof ((*it)[2].str());
        presets.push_back (std::move (preset));
    }
    return presets;
}

// The presets the bundle describes: label and the program number its state holds.
std::vector<std::pair<std::string, int>> describedPresets (std::string& programUri)
{
    std::ifstream in (OSTINEL_LV2_BUNDLE "/manifest.ttl");
    std::stringstream text;
    text << in.rdbuf();
    const auto s = text.str();
    const std::regex preset ("a pset:Preset ;\\s*lv2:appliesTo <" OSTINEL_LV2_URI "> ;\\s*rdfs:label \"([^\"]*)\" ;"
                             "\\s*state:state \\[ <([^>]+)> \"([0-9]+)\"\\^\\^xsd:int ; \\] \\.");
    std::vector<std::pair<std::string, int>> presets;
    for (auto it = std::sregex_iterator (s.begin(), s.end(), preset); it != std::sregex_iterator(); ++it)
    {
        presets.emplace_back ((*it)[1].str(), std::stoi ((*it)[3].str()));
        programUri = (*it)[2].str();
    }
    return presets;
}

// Restores a preset the way a host does: its state holds the program number.
LV2_State_Status restoreProgram (HostedPlugin& host, UridMap& urids, const std::string& programUri, int program)
{
    struct Handle
    {
        LV2_URID key, intType;
        int32_t value;
    } handle{urids.map (programUri.c_str()), urids.map (LV2_ATOM__Int), program};
    const auto retrieve = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        auto& state = *static_cast<Handle*> (h);
        if (key != state.key)
            return nullptr;
        *size = sizeof (int32_t);
        *type = state.intType;
        *flags = 0;
        return &state.value;
    };
    return host.state()->restore (host.plugin, retrieve, &handle, 0, nullptr);
}
} // namespace

// Hosts list the bundle's presets by label and restore one by its state: the
// plug-in then reports every value of the preset's file.
TEST (Lv2Host, EveryProgramIsAPresetTheHostListsAndRestores)
{
    const auto files = repositoryPresets();
    ASSERT_GE (files.size(), 16u);
    std::string programUri;
    const auto described = describedPresets (programUri);
    ASSERT_EQ (described.size(), files.size() + 1);
    EXPECT_EQ (described[0], (std::pair<std::string, int>{"Default", 0}));
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ (described[i + 1], (std::pair<std::string, int>{files[i].name, static_cast<int> (i) + 1}));

    UridMap urids;
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto patchProperty = urids.map (LV2_PATCH__property), patchValue = urids.map (LV2_PATCH__value);
    HostedPlugin host (urids);
    ASSERT_TRUE (host.isLoaded()) << dlerror();
    host.run (announcedBlock);

    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE (files[i].name);
        ASSERT_EQ (restoreProgram (host, urids, programUri, described[i + 1].second), LV2_STATE_SUCCESS);
        host.run (announcedBlock);
        const auto reported = host.out.propertyValues (urids, patchSet, patchProperty, patchValue);
        ASSERT_EQ (reported.size(), 51u);
        for (const auto& [uri, value] : files[i].values)
            EXPECT_NEAR (reported.at (uri), value, 1.0e-5f) << uri;
    }
}

// As validators and hosts do: presets restored from other threads while the
// audio thread runs; afterwards each still restores whole.
TEST (Lv2Host, PresetsRestoredFromOtherThreadsWhileRunning)
{
    const auto files = repositoryPresets();
    std::string programUri;
    const auto described = describedPresets (programUri);
    ASSERT_FALSE (described.empty());

    UridMap urids;
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto patchProperty = urids.map (LV2_PATCH__property), patchValue = urids.map (LV2_PATCH__value);
    HostedPlugin host (urids);
    ASSERT_TRUE (host.isLoaded()) << dlerror();
    // Every URID the threads need, mapped before they start (the map is not shared safely).
    urids.map (programUri.c_str());
    urids.map (LV2_ATOM__Int);

    std::atomic<bool> stop{false};
    std::thread audio (
        [&]
        {
            while (!stop.load())
            {
                host.in.addMidi (0, 0x90, 60, 100);
                host.run (256);
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (host.left[static_cast<size_t> (i)]));
            }
        });
    std::vector<std::thread> restorers;
    for (int t = 0; t < 2; ++t)
        restorers.emplace_back (
            [&, t]
            {
                for (int i = 0; i < 100; ++i)
                    restoreProgram (host, urids, programUri,
                                    described[static_cast<size_t> (i * 3 + t) % described.size()].second);
            });
    for (auto& thread : restorers)
        thread.join();
    stop.store (true);
    audio.join();

    for (size_t i = 0; i < files.size(); i += 5)
    {
        ASSERT_EQ (restoreProgram (host, urids, programUri, static_cast<int> (i) + 1), LV2_STATE_SUCCESS);
        host.run (announcedBlock);
        const auto reported = host.out.propertyValues (urids, patchSet, patchProperty, patchValue);
        for (const auto& [uri, value] : files[i].values)
            EXPECT_NEAR (reported.at (uri), value, 1.0e-5f) << files[i].name << " " << uri;
    }
}
