// Loads the built CLAP module as a CLAP host does, with the CLAP headers alone
// on the host's side: what it declares, its parameters, notes and transport
// at two sample rates, its state against the VST3's, blocks longer than
// announced, the audio thread's allocations, and the editor in an X window.

#include "support/AllocationCounter.h"
#include "support/FixtureLibrary.h"
#include "support/LoadedVst3Module.h"
#include "support/Onsets.h"
#include "support/Vst3MemoryStream.h"

#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"

#include <clap/clap.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace
{
// The events of one block, in time order, as the plug-in's input list.
class EventList
{
public:
    void note (uint32_t time, int key, double velocity)
    {
        clap_event_note_t e{};
        e.header = header (sizeof (e), time, CLAP_EVENT_NOTE_ON);
        e.note_id = -1;
        e.port_index = 0;
        e.channel = 0;
        e.key = static_cast<int16_t> (key);
        e.velocity = velocity;
        add (e);
    }

    void midi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
    {
        clap_event_midi_t e{};
        e.header = header (sizeof (e), time, CLAP_EVENT_MIDI);
        e.port_index = 0;
        e.data[0] = status;
        e.data[1] = data1;
        e.data[2] = data2;
        add (e);
    }

    void parameter (uint32_t time, clap_id id, double value)
    {
        clap_event_param_value_t e{};
        e.header = header (sizeof (e), time, CLAP_EVENT_PARAM_VALUE);
        e.param_id = id;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = value;
        add (e);
    }

    void clear() { events.clear(); }

    const clap_input_events_t* list()
    {
        input.ctx = this;
        input.size = [] (const clap_input_events_t* l)
        { return static_cast<uint32_t> (static_cast<EventList*> (l->ctx)->events.size()); };
        input.get = [] (const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t*
        {
            auto& all = static_cast<EventList*> (l->ctx)->events;
            return index < all.size() ? std::visit ([] (const auto& e) { return &e.header; }, all[index]) : nullptr;
        };
        return &input;
    }

private:
    using Event = std::variant<clap_event_note_t, clap_event_midi_t, clap_event_param_value_t>;

    static clap_event_header_t header (size_t size, uint32_t time, uint16_t type)
    {
        return {static_cast<uint32_t> (size), time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    }
    static uint32_t timeOf (const Event& e)
    {
        return std::visit ([] (const auto& x) { return x.header.time; }, e);
    }
    // Kept in time order as events come, in storage reserved up front: the
    // host's own side of a block allocates nothing either.
    template <typename E>
    void add (const E& e)
    {
        const auto after = std::upper_bound (events.begin(), events.end(), e.header.time,
                                             [] (uint32_t time, const Event& x) { return time < timeOf (x); });
        events.insert (after, e);
    }

    std::vector<Event> events = []
    {
        std::vector<Event> reserved;
        reserved.reserve (64);
        return reserved;
    }();
    clap_input_events_t input{};
};

// Accepts and forgets what the plug-in sends back.
const clap_output_events_t discardedOutput{nullptr, [] (const clap_output_events_t*, const clap_event_header_t*)
                                           { return true; }};

// The host's timers, which a Linux plug-in's editor runs its event loop on:
// the test calls them (pumpTimers) where a host's main loop would.
std::vector<clap_id> registeredTimers;

const clap_host_timer_support_t hostTimers{[] (const clap_host_t*, uint32_t, clap_id* id)
                                           {
                                               *id = static_cast<clap_id> (registeredTimers.size() + 1);
                                               registeredTimers.push_back (*id);
                                               return true;
                                           },
                                           [] (const clap_host_t*, clap_id id)
                                           {
                                               std::erase (registeredTimers, id);
                                               return true;
                                           }};

const clap_host_t testHost{CLAP_VERSION,
                           nullptr,
                           "Ostinel test host",
                           "Tesselby",
                           "https://tesselby.com",
                           "1.0",
                           [] (const clap_host_t*, const char* id) -> const void*
                           { return std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 ? &hostTimers : nullptr; },
                           [] (const clap_host_t*) {},
                           [] (const clap_host_t*) {},
                           [] (const clap_host_t*) {}};

// The module, opened once for the whole program as a host keeps it.
struct ClapModule
{
    ClapModule()
    {
        handle = dlopen (OSTINEL_CLAP_BINARY, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
        if (entry == nullptr || !entry->init (OSTINEL_CLAP_BINARY))
            return;
        factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    }

    static ClapModule& get()
    {
        static ClapModule module;
        return module;
    }

    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
};

// A parameter's CLAP id: the framework's hash of its ID text (see
// ParameterIdsComeFromTheParameterIds).
clap_id clapId (const char* parameterId) { return static_cast<clap_id> (juce::String (parameterId).hashCode()); }

constexpr int largestBlock = 8192;
// Written by the host before each block: the plug-in must overwrite it.
constexpr float unwritten = 12345.0f;

// One instance, initialised and activated, driven from the calling thread as
// the host's audio thread.
class ClapInstance
{
public:
    explicit ClapInstance (double sampleRate = 48000.0, uint32_t maxFrames = 512)
    {
        // Room for every test's whole render, so keeping it allocates nothing
        // on the audio thread.
        left.reserve (1 << 20);
        right.reserve (1 << 20);
        auto& module = ClapModule::get();
        if (module.factory == nullptr || module.factory->get_plugin_count (module.factory) < 1)
            return;
        const auto* descriptor = module.factory->get_plugin_descriptor (module.factory, 0);
        plugin = module.factory->create_plugin (module.factory, &testHost, descriptor->id);
        if (plugin == nullptr || !plugin->init (plugin))
            return;
        params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
        state = static_cast<const clap_plugin_state_t*> (plugin->get_extension (plugin, CLAP_EXT_STATE));
        render = static_cast<const clap_plugin_render_t*> (plugin->get_extension (plugin, CLAP_EXT_RENDER));
        active = plugin->activate (plugin, sampleRate, 1, maxFrames);
        if (active)
            processing = plugin->start_processing (plugin);
    }

    ~ClapInstance()
    {
        if (plugin == nullptr)
            return;
        if (processing)
            plugin->stop_processing (plugin);
        if (active)
            plugin->deactivate (plugin);
        plugin->destroy (plugin);
    }

    bool ready() const { return processing && params != nullptr && state != nullptr; }

    // Offline, the plug-in may wait for its library instead of playing the
    // first notes silent, as it does in a DAW's export.
    void setOffline (bool offline)
    {
        if (render != nullptr)
            render->set (plugin, offline ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME);
    }

    double value (const char* parameterId) const
    {
        double v = NAN;
        params->get_value (plugin, clapId (parameterId), &v);
        return v;
    }

    // Runs one block; its output is appended to left and right.
    bool process (uint32_t frames, EventList& events, const clap_event_transport_t* transport = nullptr)
    {
        std::fill_n (outLeft.begin(), frames, unwritten);
        std::fill_n (outRight.begin(), frames, unwritten);
        float* channels[]{outLeft.data(), outRight.data()};
        clap_audio_buffer_t output{};
        output.data32 = channels;
        output.channel_count = 2;

        clap_process_t p{};
        p.steady_time = steadyTime;
        p.frames_count = frames;
        p.transport = transport;
        p.audio_outputs = &output;
        p.audio_outputs_count = 1;
        p.in_events = events.list();
        p.out_events = &discardedOutput;
        const auto status = plugin->process (plugin, &p);
        steadyTime += frames;
        events.clear();
        left.insert (left.end(), outLeft.begin(), outLeft.begin() + frames);
        right.insert (right.end(), outRight.begin(), outRight.begin() + frames);
        return status != CLAP_PROCESS_ERROR;
    }

    std::string save() const
    {
        std::string bytes;
        clap_ostream_t out{&bytes,
                           [] (const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t
                           {
                               static_cast<std::string*> (s->ctx)->append (static_cast<const char*> (buffer), size);
                               return static_cast<int64_t> (size);
                           }};
        return state->save (plugin, &out) ? bytes : std::string{};
    }

    bool load (const std::string& bytes) const
    {
        struct Reader
        {
            const std::string& bytes;
            size_t at = 0;
        } reader{bytes};
        clap_istream_t in{&reader,
                          [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
                          {
                              auto& r = *static_cast<Reader*> (s->ctx);
                              const auto n = std::min<uint64_t> (size, r.bytes.size() - r.at);
                              std::memcpy (buffer, r.bytes.data() + r.at, n);
                              r.at += n;
                              return static_cast<int64_t> (n);
                          }};
        return state->load (plugin, &in);
    }

    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_render_t* render = nullptr;
    std::vector<float> left, right;

private:
    bool active = false, processing = false;
    int64_t steadyTime = 0;
    std::vector<float> outLeft = std::vector<float> (largestBlock, 0.0f);
    std::vector<float> outRight = std::vector<float> (largestBlock, 0.0f);
};

// The transport of a host playing from the start at a steady tempo in 4/4.
clap_event_transport_t playingTransport (double seconds, double bpm)
{
    clap_event_transport_t t{};
    t.header = {sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE |
              CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    const double beats = seconds * bpm / 60.0;
    t.song_pos_beats = static_cast<clap_beattime> (std::llround (beats * CLAP_BEATTIME_FACTOR));
    t.song_pos_seconds = static_cast<clap_sectime> (std::llround (seconds * CLAP_SECTIME_FACTOR));
    t.tempo = bpm;
    const int bar = static_cast<int> (beats / 4.0);
    t.bar_number = bar;
    t.bar_start = static_cast<clap_beattime> (bar * 4 * CLAP_BEATTIME_FACTOR);
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

// Every instance of this program reads a small library of clicks made here,
// through the per-user data folder the plug-in looks in first.
class ClapHost : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dataHome = std::make_unique<juce::TemporaryFile>();
        const auto home = dataHome->getFile();
        home.createDirectory();
        writeClickLibrary (home.getChildFile ("Tesselby/Ostinel/OSLData.bin"));
        setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    static void TearDownTestSuite()
    {
        dataHome->getFile().deleteRecursively();
        dataHome.reset();
    }

    void SetUp() override
    {
        ASSERT_NE (ClapModule::get().handle, nullptr) << dlerror();
        ASSERT_NE (ClapModule::get().factory, nullptr) << "no clap_entry or no plug-in factory";
    }

    // Clap onsets of what the instance played, in samples.
    static std::vector<int> onsets (const ClapInstance& instance)
    {
        return onsetsOf (instance.left.data(), instance.right.data(), static_cast<int> (instance.left.size()));
    }

    // One clapper, on time, so each clap's onset is its trigger's.
    static void playExactly (ClapInstance& instance)
    {
        EventList events;
        events.parameter (0, clapId (ParamIDs::clappers), 0.0);
        events.parameter (0, clapId (ParamIDs::slop), 0.0);
        instance.params->flush (instance.plugin, events.list(), &discardedOutput);
    }

    static inline std::unique_ptr<juce::TemporaryFile> dataHome;
};
} // namespace

TEST_F (ClapHost, DescribesOneInstrumentWithItsIdentity)
{
    const auto* factory = ClapModule::get().factory;
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    const auto* d = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (d->clap_version));
    EXPECT_STREQ (d->id, "com.tesselby.ostinel");
    EXPECT_STREQ (d->name, JucePlugin_Name);
    EXPECT_STREQ (d->vendor, "Tesselby");
    EXPECT_STREQ (d->version, JucePlugin_VersionString);

    std::vector<std::string> features;
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    for (const char* wanted : {CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_DRUM, CLAP_PLUGIN_FEATURE_STEREO})
        EXPECT_NE (std::find (features.begin(), features.end(), wanted), features.end()) << wanted;

    ClapInstance instance;
    ASSERT_TRUE (instance.ready());
    const auto* notePorts = static_cast<const clap_plugin_note_ports_t*> (
        instance.plugin->get_extension (instance.plugin, CLAP_EXT_NOTE_PORTS));
    ASSERT_NE (notePorts, nullptr);
    ASSERT_EQ (notePorts->count (instance.plugin, true), 1u);
    clap_note_port_info_t noteIn{};
    ASSERT_TRUE (notePorts->get (instance.plugin, 0, true, &noteIn));
    EXPECT_TRUE (noteIn.supported_dialects & CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ (noteIn.preferred_dialect, static_cast<uint32_t> (CLAP_NOTE_DIALECT_MIDI));

    const auto* audioPorts = static_cast<const clap_plugin_audio_ports_t*> (
        instance.plugin->get_extension (instance.plugin, CLAP_EXT_AUDIO_PORTS));
    ASSERT_NE (audioPorts, nullptr);
    EXPECT_EQ (audioPorts->count (instance.plugin, true), 0u);
    ASSERT_EQ (audioPorts->count (instance.plugin, false), 1u);
    clap_audio_port_info_t out{};
    ASSERT_TRUE (audioPorts->get (instance.plugin, 0, false, &out));
    EXPECT_EQ (out.channel_count, 2u);
}

// Automation in a saved project names parameters by their ids: each id is
// derived from the parameter's own ID text (the framework's string hash), so
// adding or reordering parameters never moves another's automation.
TEST_F (ClapHost, ParameterIdsComeFromTheParameterIds)
{
    ClapInstance instance;
    ASSERT_TRUE (instance.ready());
    OstinelProcessor reference;
    const auto& expected = reference.getParameters();
    ASSERT_EQ (instance.params->count (instance.plugin), static_cast<uint32_t> (expected.size()));

    std::map<clap_id, clap_param_info_t> byId;
    for (uint32_t i = 0; i < instance.params->count (instance.plugin); ++i)
    {
        clap_param_info_t info{};
        ASSERT_TRUE (instance.params->get_info (instance.plugin, i, &info));
        byId[info.id] = info;
    }
    for (auto* parameter : expected)
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
        ASSERT_NE (withId, nullptr);
        const auto found = byId.find (clapId (withId->paramID.toRawUTF8()));
        ASSERT_NE (found, byId.end()) << withId->paramID;
        EXPECT_EQ (juce::String (found->second.name), parameter->getName (CLAP_NAME_SIZE)) << withId->paramID;
        EXPECT_NEAR (found->second.default_value, parameter->getDefaultValue(), 1e-6) << withId->paramID;
    }
}

// Notes C, D, E and F, each heard on its own sample at both usual rates;
// nothing else plays without a transport, and every sample is finite. The
// note port speaks MIDI, which hosts send; two notes come as CLAP note events
// instead, which some hosts send to any port and which play all the same.
TEST_F (ClapHost, PlaysEachNoteOnItsSampleAtBothRates)
{
    for (const double rate : {44100.0, 48000.0})
    {
        ClapInstance instance (rate, 512);
        ASSERT_TRUE (instance.ready());
        instance.setOffline (true);
        playExactly (instance);

        const int at[]{static_cast<int> (0.10 * rate) + 3, static_cast<int> (0.60 * rate) + 101,
                       static_cast<int> (1.10 * rate) + 257, static_cast<int> (1.60 * rate) + 509};
        const int length = static_cast<int> (2.2 * rate);
        EventList events;
        for (int start = 0; start < length; start += 512)
        {
            const int n = std::min (512, length - start);
            const auto inBlock = [&] (int i) { return at[i] >= start && at[i] < start + n; };
            const auto offset = [&] (int i) { return static_cast<uint32_t> (at[i] - start); };
            if (inBlock (0))
                events.note (offset (0), 60, 1.0);
            if (inBlock (1))
                events.note (offset (1), 62, 1.0);
            if (inBlock (2))
                events.midi (offset (2), 0x90, 64, 127);
            if (inBlock (3))
                events.midi (offset (3), 0x90, 65, 127);
            ASSERT_TRUE (instance.process (static_cast<uint32_t> (n), events));
        }

        ASSERT_TRUE (std::all_of (instance.left.begin(), instance.left.end(),
                                  [] (float v) { return std::isfinite (v) && v != unwritten; }));
        const auto heard = onsets (instance);
        ASSERT_EQ (heard.size(), 4u) << rate << " Hz: " << ::testing::PrintToString (heard);
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR (heard[i], at[i], 2) << rate << " Hz, note " << i;
    }
}

// The rhythm runs from the host's transport: at 120 bpm from the start, the
// default pattern claps on beats 2 and 4.
TEST_F (ClapHost, TheRhythmFollowsTheHostsTransport)
{
    constexpr double rate = 48000.0, bpm = 120.0;
    ClapInstance instance (rate, 480);
    ASSERT_TRUE (instance.ready());
    instance.setOffline (true);
    playExactly (instance);

    EventList events;
    for (int start = 0; start < static_cast<int> (2.2 * rate); start += 480)
    {
        const auto transport = playingTransport (start / rate, bpm);
        ASSERT_TRUE (instance.process (480, events, &transport));
    }
    const auto heard = onsets (instance);
    ASSERT_EQ (heard.size(), 2u) << ::testing::PrintToString (heard);
    EXPECT_NEAR (heard[0], 0.5 * rate, 2);
    EXPECT_NEAR (heard[1], 1.5 * rate, 2);
}

// A project saved with the CLAP holds the same state block as the VST3's:
// the VST3 takes it and saves the very same bytes back, and a new CLAP
// instance given the VST3's block has every value.
TEST_F (ClapHost, StateIsTheSameBlockAsTheVst3s)
{
    std::string saved;
    {
        ClapInstance instance;
        ASSERT_TRUE (instance.ready());
        EventList events;
        events.parameter (0, clapId (ParamIDs::clappers), 1.0);
        events.parameter (0, clapId (ParamIDs::volume), 0.35);
        events.parameter (0, clapId (ParamIDs::autoRhythm), 0.0);
        instance.params->flush (instance.plugin, events.list(), &discardedOutput);
        saved = instance.save();
    }
    ASSERT_NE (saved.find ("KV-7"), std::string::npos);

    Vst3MemoryStream out;
    {
        const LoadedVst3Module vst3 (OSTINEL_VST3_BINARY);
        Steinberg::Vst::IComponent* component = vst3.createInitialisedComponent();
        ASSERT_NE (component, nullptr) << "the VST3 module did not open";
        Vst3MemoryStream in (saved);
        EXPECT_EQ (component->setState (&in), Steinberg::kResultOk);
        EXPECT_EQ (component->getState (&out), Steinberg::kResultOk);
        component->terminate();
        component->release();
    }

    // The VST3 wraps the block between a header a VST2 host would read and
    // the framework's own data (its bypass state).
    const auto at = out.bytes().find (saved);
    ASSERT_NE (at, std::string::npos) << "the VST3 did not save the CLAP's block back unchanged";

    ClapInstance reopened;
    ASSERT_TRUE (reopened.ready());
    ASSERT_TRUE (reopened.load (out.bytes().substr (at, saved.size())));
    EXPECT_NEAR (reopened.value (ParamIDs::clappers), 1.0, 1e-6);
    EXPECT_NEAR (reopened.value (ParamIDs::volume), 0.35, 1e-6);
    EXPECT_NEAR (reopened.value (ParamIDs::autoRhythm), 0.0, 1e-6);
}

// A host may send blocks longer than the maximum it announced, and any
// length down to one sample: each is filled completely, claps play, and the
// audio thread allocates nothing once the instance has played its first
// block.
TEST_F (ClapHost, BlocksOfAnyLengthWithoutAllocating)
{
    ClapInstance instance (48000.0, 256);
    ASSERT_TRUE (instance.ready());
    // Offline first, so the library is loaded before the counted blocks.
    instance.setOffline (true);
    EventList events;
    ASSERT_TRUE (instance.process (256, events));
    instance.setOffline (false);

    const uint32_t lengths[]{256, 1024, 1, 4096, 7, 8192, 300};
    long allocations = 0;
    for (int round = 0; round < 3; ++round)
        for (const auto n : lengths)
        {
            events.note (n / 2, 60 + 2 * (round % 2), 0.8);
            events.midi (n - 1, 0x90, 65, 90);
            events.parameter (0, clapId (ParamIDs::volume), 0.3 + 0.1 * round);
            const auto transport = playingTransport (static_cast<double> (instance.left.size()) / 48000.0, 128.0);
            AllocationCounter::Scope counting;
            ASSERT_TRUE (instance.process (n, events, &transport));
            allocations += counting.counts().allocations;
        }

    EXPECT_TRUE (std::none_of (instance.left.begin(), instance.left.end(),
                               [] (float v) { return !std::isfinite (v) || v == unwritten; }));
    EXPECT_TRUE (std::none_of (instance.right.begin(), instance.right.end(),
                               [] (float v) { return !std::isfinite (v) || v == unwritten; }));
    EXPECT_GT (*std::max_element (instance.left.begin(), instance.left.end()), 0.05f);
    if (AllocationCounter::available)
    {
        EXPECT_EQ (allocations, 0);
    }
}

namespace
{
// A window manager that follows the usual desktop conventions has set its
// check window on the root.
bool windowManagerRuns (Display* display)
{
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &items, &after, &data) == Success &&
                       items == 1;
    if (data != nullptr)
        XFree (data);
    return found;
}

unsigned int childWindows (Display* display, Window parent)
{
    Window root = 0, ofParent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree (display, parent, &root, &ofParent, &children, &count);
    if (children != nullptr)
        XFree (children);
    return count;
}

// The host's main loop for a while: every timer the plug-in registered fires
// about every 10 ms.
void pumpTimers (const ClapInstance& instance, int milliseconds)
{
    const auto* timers = static_cast<const clap_plugin_timer_support_t*> (
        instance.plugin->get_extension (instance.plugin, CLAP_EXT_TIMER_SUPPORT));
    ASSERT_NE (timers, nullptr);
    ASSERT_FALSE (registeredTimers.empty()) << "the plug-in registered no timer for its editor";
    for (int t = 0; t < milliseconds; t += 10)
    {
        for (const auto id : registeredTimers)
            timers->on_timer (instance.plugin, id);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace

// The editor through the GUI extension, embedded in a host's X window:
// created, shown, sized and destroyed twice on one instance, its events run
// by the host's timer; nothing of it stays in the host's window.
TEST_F (ClapHost, EditorOpensAndClosesInAnXWindow)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    // Like the toolkits hosts are built on, an X error is reported, not fatal
    // (Xlib's own handler would end the process). Without a window manager
    // the framework's window code asks for atoms that only a window manager
    // creates; with one (as under CTest), no error is expected.
    const bool withWindowManager = windowManagerRuns (display);
    static int xErrors = 0;
    xErrors = 0;
    const auto previousHandler = XSetErrorHandler (
        [] (Display*, XErrorEvent*)
        {
            ++xErrors;
            return 0;
        });

    ClapInstance instance;
    ASSERT_TRUE (instance.ready());
    const auto* gui =
        static_cast<const clap_plugin_gui_t*> (instance.plugin->get_extension (instance.plugin, CLAP_EXT_GUI));
    ASSERT_NE (gui, nullptr);
    ASSERT_TRUE (gui->is_api_supported (instance.plugin, CLAP_WINDOW_API_X11, false));

    const Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 900, 700, 0, 0, 0);
    XMapWindow (display, parent);
    XSync (display, False);

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (gui->create (instance.plugin, CLAP_WINDOW_API_X11, false)) << "round " << round;
        uint32_t width = 0, height = 0;
        EXPECT_TRUE (gui->get_size (instance.plugin, &width, &height));
        EXPECT_GT (width, 300u);
        EXPECT_GT (height, 200u);
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        EXPECT_TRUE (gui->set_parent (instance.plugin, &window));
        EXPECT_TRUE (gui->show (instance.plugin));
        XSync (display, False);
        pumpTimers (instance, 300);

        EXPECT_EQ (childWindows (display, parent), 1u) << "the editor's window is not inside the host's";

        // The wrapper's hide does nothing (and says so); hosts then destroy.
        gui->hide (instance.plugin);
        gui->destroy (instance.plugin);
        pumpTimers (instance, 50);
        XSync (display, False);
        EXPECT_EQ (childWindows (display, parent), 0u) << "the editor left its window behind";
    }
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
    XSetErrorHandler (previousHandler);
    if (withWindowManager)
    {
        EXPECT_EQ (xErrors, 0);
    }
}
