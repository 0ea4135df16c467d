// The Standalone's own JACK device on real JACK servers (dummy driver, 48 kHz,
// 256 frames) that the test starts and stops itself: the devices offered,
// the ports and their connections, MIDI at its frames, the server's
// transport, and a connection that waits for the server and comes back after
// it restarts. jack-audio-device.sh runs it with a server name of its own
// (JACK_DEFAULT_SERVER).

#include "formats/standalone/JackAudioDevice.h"
#include "formats/standalone/JackLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace ostinel::standalone;
using Clock = std::chrono::steady_clock;

// Generous: CI machines run several times slower under load.
constexpr int patienceMs = 20000;

bool eventually (const std::function<bool()>& condition, const int timeoutMs = patienceMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    while (Clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return condition();
}

std::string findProgram (const std::string& name)
{
    const char* const path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", ""))
        if (juce::File::isAbsolutePath (folder))
            if (const auto file = juce::File (folder).getChildFile (name); file.existsAsFile())
                return file.getFullPathName().toStdString();
    return {};
}

// The server's name, which every client here (ours, libjack's for the test's
// probe, jack_transport) reads from JACK_DEFAULT_SERVER; run by hand, the
// program names one of its own. No client may start a server of its own.
std::string serverName()
{
    ::setenv ("JACK_DEFAULT_SERVER", ("ostinel-device-test-" + std::to_string (::getpid())).c_str(), 0);
    ::setenv ("JACK_NO_START_SERVER", "1", 1);
    return std::getenv ("JACK_DEFAULT_SERVER");
}

bool contains (const std::vector<juce::String>& names, const juce::String& name)
{
    return std::find (names.begin(), names.end(), name) != names.end();
}

// jackd with the dummy driver (256 frames), a child of the test that gets
// SIGTERM (which lets it clear its entry in JACK's registry) when stopped, and
// when the test dies.
class JackServer
{
public:
    ~JackServer() { stop(); }

    // Four playback ports: the first two for the device's outputs, the others
    // for connections of the musician's own.
    bool start (const int sampleRate = 48000)
    {
        const auto jackd = findProgram ("jackd");
        std::vector<std::string> arguments{
            jackd, "--no-realtime", "-n", serverName(), "-d", "dummy", "-r", std::to_string (sampleRate),
            "-p",  "256",           "-C", "2",          "-P", "4"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        const int log = ::open (logFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid = ::fork();
        if (pid == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);
            ::dup2 (log, STDOUT_FILENO);
            ::dup2 (log, STDERR_FILENO);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::close (log);

        auto* const library = jack::Library::get();
        const bool running =
            pid > 0 && eventually ([library] { return library->open ("server-check", nullptr, nullptr) != nullptr; });
        if (!running)
            ADD_FAILURE() << "jackd did not start:\n" << logFile.loadFileAsString();
        return running;
    }

    void stop()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        if (!eventually ([this] { return ::waitpid (pid, nullptr, WNOHANG) == pid; }, 30000))
        {
            ADD_FAILURE() << "jackd did not stop on SIGTERM";
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        pid = -1;
    }

private:
    pid_t pid = -1;
    juce::File logFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("ostinel-jackd-" + juce::String (::getpid()) + ".log");
};

// Another client on the server, as a keyboard or a recorder would be: a MIDI
// output that sends what the test queues, at the frames given, and an audio
// input that keeps the last sample it heard.
class Probe
{
public:
    struct Event
    {
        jack::Frames frame;
        std::vector<unsigned char> bytes;
    };

    Probe()
        : library (*jack::Library::get())
        , handle (library.open ("probe", nullptr, nullptr))
    {
        void* const libjack = ::dlopen ("libjack.so.0", RTLD_NOW | RTLD_NOLOAD);
        clearBuffer = reinterpret_cast<decltype (clearBuffer)> (::dlsym (libjack, "jack_midi_clear_buffer"));
        writeEvent = reinterpret_cast<decltype (writeEvent)> (::dlsym (libjack, "jack_midi_event_write"));
        setServerBufferSize =
            reinterpret_cast<decltype (setServerBufferSize)> (::dlsym (libjack, "jack_set_buffer_size"));
        ::dlclose (libjack);
        if (handle == nullptr || clearBuffer == nullptr || writeEvent == nullptr || setServerBufferSize == nullptr)
            return;

        const auto guard = library.lock();
        auto* const client = handle->get();
        midiOut = library.api.portRegister (client, "midi_out", jack::midiPortType, jack::portIsOutput, 0);
        audioIn = library.api.portRegister (client, "in", jack::audioPortType, jack::portIsInput, 0);
        library.api.setProcessCallback (
            client, [] (jack::Frames frames, void* probe) { return static_cast<Probe*> (probe)->process (frames); },
            this);
        ready = midiOut != nullptr && audioIn != nullptr && library.api.activate (client) == 0;
    }

    bool isReady() const { return ready && !handle->isGone(); }
    bool isGone() const { return handle->isGone(); }

    std::vector<juce::String> ports (const char* pattern)
    {
        const auto guard = library.lock();
        return library.takeNames (library.api.getPorts (handle->get(), pattern, nullptr, 0));
    }

    std::vector<juce::String> connections (const juce::String& port)
    {
        const auto guard = library.lock();
        auto* const found = library.api.portByName (handle->get(), port.toRawUTF8());
        if (found == nullptr)
            return {};
        return library.takeNames (library.api.portGetAllConnections (handle->get(), found));
    }

    bool connect (const juce::String& source, const juce::String& destination)
    {
        const auto guard = library.lock();
        return library.api.connect (handle->get(), source.toRawUTF8(), destination.toRawUTF8()) == 0;
    }

    bool setBufferSize (const jack::Frames frames)
    {
        const auto guard = library.lock();
        return setServerBufferSize (handle->get(), frames) == 0;
    }

    // Sends the events (in order of their frames) in one block; returns how
    // many the port took.
    int send (std::vector<Event> events)
    {
        queued = std::move (events);
        written.store (-1);
        sendRequested.store (true);
        eventually ([this] { return written.load() >= 0; });
        return written.load();
    }

    float lastSampleHeard() const { return lastSample.load(); }

private:
    int process (const jack::Frames frames)
    {
        void* const midi = library.api.portGetBuffer (midiOut, frames);
        clearBuffer (midi);
        if (sendRequested.exchange (false))
        {
            int count = 0;
            for (const auto& event : queued)
                if (writeEvent (midi, event.frame, event.bytes.data(), event.bytes.size()) == 0)
                    ++count;
            written.store (count);
        }
        const auto* const audio = static_cast<const float*> (library.api.portGetBuffer (audioIn, frames));
        lastSample.store (audio[frames - 1]);
        return 0;
    }

    jack::Library& library;
    std::unique_ptr<jack::ClientHandle> handle;
    void (*clearBuffer) (void*) = nullptr;
    int (*writeEvent) (void*, jack::Frames, const unsigned char*, std::size_t) = nullptr;
    int (*setServerBufferSize) (jack::Client*, jack::Frames) = nullptr;
    jack::Port* midiOut = nullptr;
    jack::Port* audioIn = nullptr;
    bool ready = false;
    std::vector<Event> queued;
    std::atomic<bool> sendRequested{false};
    std::atomic<int> written{-1};
    std::atomic<float> lastSample{0.0f};
};

struct RecordedEvent
{
    int position = 0;
    std::vector<juce::uint8> bytes;
};

// The device's callback: counts what the device tells it, plays a constant
// level, and records the MIDI and (when armed) the transport of its blocks,
// into storage of fixed size.
class Recorder final : public juce::AudioIODeviceCallback
{
public:
    static constexpr float level = 0.25f;

    void audioDeviceAboutToStart (juce::AudioIODevice* const device) override
    {
        jackDevice = dynamic_cast<JackAudioDevice*> (device);
        startedBufferSize.store (device->getCurrentBufferSizeSamples());
        starts.fetch_add (1);
    }

    void audioDeviceStopped() override { stops.fetch_add (1); }

    void audioDeviceError (const juce::String& message) override
    {
        const std::lock_guard guard (errorLock);
        lastError = message;
        errors.fetch_add (1);
    }

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, const int numOutputs,
                                           const int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            juce::FloatVectorOperations::fill (outputs[channel], level, numSamples);

        const auto& midi = jackDevice->midiForBlock();
        if (midiStorage == nullptr)
            midiStorage = midi.data.begin();
        else if (midi.data.begin() != midiStorage)
            midiStorageMoved.store (true);

        if (const int count = midi.getNumEvents(); count > 0)
        {
            int recorded = numEvents.load();
            for (const auto metadata : midi)
            {
                if (recorded == maxEvents)
                    break;
                auto& event = events[static_cast<std::size_t> (recorded++)];
                event.position = metadata.samplePosition;
                event.size = std::min (metadata.numBytes, static_cast<int> (event.bytes.size()));
                std::copy_n (metadata.data, event.size, event.bytes.begin());
            }
            mostEventsInABlock.store (std::max (mostEventsInABlock.load(), count));
            numEvents.store (recorded);
        }

        if (transportArmed.load())
        {
            const int recorded = numTransports.load();
            transports[static_cast<std::size_t> (recorded)] = jackDevice->transportForBlock();
            numTransports.store (recorded + 1);
            if (recorded + 1 == maxTransports)
                transportArmed.store (false);
        }

        lastNumSamples.store (numSamples);
        lastNumOutputs.store (numOutputs);
        blocks.fetch_add (1);
    }

    juce::String error()
    {
        const std::lock_guard guard (errorLock);
        return lastError;
    }

    // The MIDI received so far.
    std::vector<RecordedEvent> receivedEvents() const
    {
        std::vector<RecordedEvent> received;
        for (int index = 0; index < numEvents.load(); ++index)
        {
            const auto& event = events[static_cast<std::size_t> (index)];
            received.push_back ({event.position, {event.bytes.begin(), event.bytes.begin() + event.size}});
        }
        return received;
    }

    // The transport of the next blocks, once they have all been recorded.
    std::array<JackTransportState, 32> recordTransport()
    {
        numTransports.store (0);
        transportArmed.store (true);
        eventually ([this] { return !transportArmed.load(); });
        transportArmed.store (false);
        return transports;
    }

    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> errors{0};
    std::atomic<int> blocks{0};
    std::atomic<int> startedBufferSize{0};
    std::atomic<int> lastNumSamples{0};
    std::atomic<int> lastNumOutputs{0};
    std::atomic<int> numEvents{0};
    std::atomic<int> mostEventsInABlock{0};
    std::atomic<bool> midiStorageMoved{false};

private:
    struct Slot
    {
        int position = 0;
        int size = 0;
        std::array<juce::uint8, 8> bytes{};
    };
    static constexpr int maxEvents = 4096;
    static constexpr int maxTransports = 32;

    JackAudioDevice* jackDevice = nullptr;
    const juce::uint8* midiStorage = nullptr;
    std::array<Slot, maxEvents> events{};
    std::array<JackTransportState, maxTransports> transports{};
    std::atomic<int> numTransports{0};
    std::atomic<bool> transportArmed{false};
    std::mutex errorLock;
    juce::String lastError;
};

juce::BigInteger stereo()
{
    juce::BigInteger channels;
    channels.setRange (0, 2, true);
    return channels;
}

class JackDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (jack::Library::get() == nullptr)
            GTEST_SKIP() << "libjack.so.0 is not installed";
        if (findProgram ("jackd").empty())
            GTEST_SKIP() << "jackd is not installed";
        serverName();
    }

    void makeDevice()
    {
        type = makeJackDeviceType();
        type->scanForDevices();
        device.reset (dynamic_cast<JackAudioDevice*> (type->createDevice ("system", "system")));
        ASSERT_NE (device, nullptr);
    }

    // A device opened on the running server, its callback running.
    void openOnServer()
    {
        makeDevice();
        ASSERT_EQ (device->open ({}, stereo(), 48000.0, 256), "");
        EXPECT_EQ (device->connectionProblem(), "");
        device->start (&recorder);
        ASSERT_TRUE (eventually ([this] { return recorder.blocks.load() > 0; }));
    }

    void openProbe()
    {
        probe = std::make_unique<Probe>();
        ASSERT_TRUE (probe->isReady());
    }

    // The device's MIDI input hears the probe.
    void connectProbeToMidiInput()
    {
        ASSERT_TRUE (probe->connect ("probe:midi_out", "Ostinel:midi_in"));
        ASSERT_TRUE (
            eventually ([this] { return contains (probe->connections ("Ostinel:midi_in"), "probe:midi_out"); }));
    }

    // Sends the events in one block and returns what the device's callback
    // received of them. Under heavy load a client may miss a block of the
    // graph, and the MIDI in it: a block that never arrives is sent again.
    std::vector<RecordedEvent> sendMidi (const std::vector<Probe::Event>& events)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            const int before = recorder.numEvents.load();
            if (probe->send (events) != static_cast<int> (events.size()))
            {
                ADD_FAILURE() << "the probe's MIDI port did not take every event";
                return {};
            }
            if (eventually ([&] { return recorder.numEvents.load() > before; }, 3000))
            {
                const auto received = recorder.receivedEvents();
                return {received.begin() + before, received.end()};
            }
        }
        return {};
    }

    // Our ports exist, and the outputs reach the dummy driver's playback ports.
    void expectPortsConnectedToPlayback()
    {
        const auto ours = probe->ports ("^Ostinel:");
        EXPECT_TRUE (contains (ours, "Ostinel:out_1") && contains (ours, "Ostinel:out_2") &&
                     contains (ours, "Ostinel:midi_in"))
            << juce::StringArray (ours.data(), static_cast<int> (ours.size())).joinIntoString (" ");
        EXPECT_TRUE (eventually (
            [this]
            {
                return contains (probe->connections ("Ostinel:out_1"), "system:playback_1") &&
                       contains (probe->connections ("Ostinel:out_2"), "system:playback_2");
            }));
    }

    // Declared in the order that lets each be destroyed safely: the server
    // goes last, the device before the callback it calls.
    JackServer server;
    Recorder recorder;
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<JackAudioDevice> device;
    std::unique_ptr<Probe> probe;
};

TEST (JackTransportFields, QuarterNotesFromBarBeatAndTick)
{
    struct Case
    {
        const char* what;
        int transportState;
        std::int32_t valid;
        int bar, beat, tick;
        float beatsPerBar, beatType;
        double ticksPerBeat;
        bool rolling, musical;
        double ppq, barStart;
    };
    const Case cases[] = {
        {"4/4 at the start", 1, jack::positionBarBeatTick, 1, 1, 0, 4.0f, 4.0f, 1920.0, true, true, 0.0, 0.0},
        {"4/4, half a beat into beat 2 of bar 3", 1, jack::positionBarBeatTick, 3, 2, 960, 4.0f, 4.0f, 1920.0, true,
         true, 9.5, 8.0},
        {"6/8: eighth-note beats", 1, jack::positionBarBeatTick, 2, 4, 0, 6.0f, 8.0f, 1920.0, true, true, 4.5, 3.0},
        {"3/2: half-note beats", 1, jack::positionBarBeatTick, 2, 1, 480, 3.0f, 2.0f, 960.0, true, true, 7.0, 6.0},
        {"stopped", 0, jack::positionBarBeatTick, 1, 3, 0, 4.0f, 4.0f, 1920.0, false, true, 2.0, 0.0},
        {"starting is not rolling", 3, jack::positionBarBeatTick, 1, 1, 0, 4.0f, 4.0f, 1920.0, false, true, 0.0, 0.0},
        {"no timebase master", 1, 0, 2, 2, 0, 4.0f, 4.0f, 1920.0, true, false, 0.0, 0.0},
        {"a master without a metre", 1, jack::positionBarBeatTick, 2, 2, 0, 0.0f, 0.0f, 0.0, true, false, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        jack::Position position{};
        position.frame = 123456;
        position.valid = c.valid;
        position.bar = c.bar;
        position.beat = c.beat;
        position.tick = c.tick;
        position.beatsPerBar = c.beatsPerBar;
        position.beatType = c.beatType;
        position.ticksPerBeat = c.ticksPerBeat;
        position.beatsPerMinute = 97.0;

        const auto state = jack::toTransportState (c.transportState, position);
        SCOPED_TRACE (c.what);
        EXPECT_EQ (state.rolling, c.rolling);
        EXPECT_EQ (state.frame, 123456);
        EXPECT_EQ (state.hasMusicalTime, c.musical);
        if (c.musical)
        {
            EXPECT_DOUBLE_EQ (state.ppqPosition, c.ppq);
            EXPECT_DOUBLE_EQ (state.ppqBarStart, c.barStart);
            EXPECT_EQ (state.numerator, static_cast<int> (c.beatsPerBar));
            EXPECT_EQ (state.denominator, static_cast<int> (c.beatType));
            EXPECT_DOUBLE_EQ (state.bpm, 97.0);
        }
    }
}

TEST_F (JackDevice, TypeOffersSystemWithAndWithoutAServer)
{
    type = makeJackDeviceType();
    EXPECT_EQ (type->getTypeName(), "JACK");

    // A saved choice of "system" still opens when no server runs.
    type->scanForDevices();
    EXPECT_EQ (type->getDeviceNames (false), juce::StringArray ("system"));
    EXPECT_EQ (type->getDeviceNames (true), juce::StringArray ("system"));

    ASSERT_TRUE (server.start());
    type->scanForDevices();
    EXPECT_EQ (type->getDeviceNames (false), juce::StringArray ("system"));
    EXPECT_EQ (type->getDeviceNames (true), juce::StringArray ("system"));
    const std::unique_ptr<juce::AudioIODevice> opened (type->createDevice ("system", "system"));
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (type->getIndexOfDevice (opened.get(), false), 0);
    EXPECT_EQ (opened->getTypeName(), "JACK");
}

TEST_F (JackDevice, OpensOnTheServerWithItsPortsConnected)
{
    ASSERT_TRUE (server.start());
    openOnServer();
    openProbe();
    expectPortsConnectedToPlayback();

    // The server's rate and block size, as the only ones offered.
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> (48000.0));
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (device->getAvailableBufferSizes(), juce::Array<int> (256));
    EXPECT_EQ (recorder.starts.load(), 1);
    EXPECT_EQ (recorder.lastNumSamples.load(), 256);
    EXPECT_EQ (recorder.lastNumOutputs.load(), 2);

    // What the callback plays reaches a client listening to out_2.
    ASSERT_TRUE (probe->connect ("Ostinel:out_2", "probe:in"));
    EXPECT_TRUE (eventually ([this] { return probe->lastSampleHeard() == Recorder::level; }));

    // Closing stops the callback and takes the client off the server at once.
    const auto closing = Clock::now();
    device->close();
    EXPECT_LT (Clock::now() - closing, std::chrono::seconds (5));
    EXPECT_EQ (recorder.stops.load(), 1);
    EXPECT_TRUE (probe->ports ("^Ostinel:").empty());
    EXPECT_FALSE (device->isOpen());
}

TEST_F (JackDevice, MidiReachesTheBlockAtItsFrames)
{
    ASSERT_TRUE (server.start());
    openOnServer();
    openProbe();
    connectProbeToMidiInput();

    const std::vector<Probe::Event> sent{
        {0, {0x90, 60, 100}},
        {17, {0x90, 62, 90}},
        {100, {0xf0, 0x7d, 0x01, 0x02, 0xf7}},
        {255, {0x80, 60, 0}},
    };
    const auto received = sendMidi (sent);
    ASSERT_EQ (received.size(), sent.size());
    for (std::size_t index = 0; index < sent.size(); ++index)
    {
        EXPECT_EQ (received[index].position, static_cast<int> (sent[index].frame)) << "event " << index;
        EXPECT_EQ (received[index].bytes, std::vector<juce::uint8> (sent[index].bytes.begin(), sent[index].bytes.end()))
            << "event " << index;
    }
    EXPECT_EQ (recorder.mostEventsInABlock.load(), 4) << "the events arrived in different blocks";
}

TEST_F (JackDevice, MidiBeyondTheBlocksRoomIsDroppedWithoutAllocating)
{
    ASSERT_TRUE (server.start());
    openOnServer();
    openProbe();
    connectProbeToMidiInput();

    // Far more notes in one block than any keyboard sends; each is numbered
    // by its note and velocity.
    constexpr int flood = 2000;
    std::vector<Probe::Event> sent;
    for (int index = 0; index < flood; ++index)
        sent.push_back (
            {static_cast<jack::Frames> (index * 256 / flood),
             {0x90, static_cast<unsigned char> (index % 128), static_cast<unsigned char> (1 + index / 128)}});
    const auto received = sendMidi (sent);

    // The first ones come, in order, as many as the block has room for.
    EXPECT_GT (received.size(), 500u);
    EXPECT_LT (received.size(), static_cast<std::size_t> (flood));
    for (std::size_t index = 0; index < received.size(); ++index)
    {
        const auto& expected = sent[index];
        ASSERT_EQ (received[index].bytes, std::vector<juce::uint8> (expected.bytes.begin(), expected.bytes.end()))
            << "event " << index;
        ASSERT_EQ (received[index].position, static_cast<int> (expected.frame)) << "event " << index;
    }
    EXPECT_FALSE (recorder.midiStorageMoved.load()) << "the audio thread grew the MIDI buffer";

    // The next block is as usual.
    const auto next = sendMidi ({{5, {0x90, 64, 64}}});
    ASSERT_EQ (next.size(), 1u);
    EXPECT_EQ (next.front().position, 5);
}

TEST_F (JackDevice, FollowsTheServersTransport)
{
    const auto transportTool = findProgram ("jack_transport");
    if (transportTool.empty())
        GTEST_SKIP() << "jack_transport is not installed";
    ASSERT_TRUE (server.start());
    openOnServer();

    // jack_transport, built against JACK's own headers, becomes timebase
    // master at 93.75 bpm in 4/4: 1920 ticks a beat, exactly 16 a block, so
    // the bar, beat and tick it reports follow the frame count closely.
    auto* const master = ::popen ((transportTool + " >/dev/null 2>&1").c_str(), "w");
    ASSERT_NE (master, nullptr);
    std::fputs ("master\ntempo 93.75\nplay\n", master);
    std::fflush (master);

    std::array<JackTransportState, 32> states{};
    const bool rolling = eventually (
        [&]
        {
            states = recorder.recordTransport();
            return std::all_of (states.begin(), states.end(),
                                [] (const JackTransportState& state) { return state.rolling && state.hasMusicalTime; });
        });
    std::fputs ("quit\n", master);
    ::pclose (master);
    ASSERT_TRUE (rolling) << "the transport never rolled with musical time";

    // jack_transport rounds its first position down to a tick, then advances
    // it from block to block: a block it misses under load leaves it behind
    // the frame count, never ahead.
    const double tick = 1.0 / 1920.0;
    for (const auto& state : states)
    {
        SCOPED_TRACE ("frame " + std::to_string (state.frame));
        const double quarters = static_cast<double> (state.frame) * 93.75 / (48000.0 * 60.0);
        EXPECT_DOUBLE_EQ (state.bpm, 93.75);
        EXPECT_EQ (state.numerator, 4);
        EXPECT_EQ (state.denominator, 4);
        EXPECT_LE (state.ppqPosition, quarters + 1.5 * tick);
        EXPECT_GT (state.ppqPosition, quarters - 1.0);
        EXPECT_DOUBLE_EQ (state.ppqBarStart, 4.0 * std::floor (state.ppqPosition / 4.0));
    }
    EXPECT_GT (states.back().frame, states.front().frame);
    EXPECT_GT (states.back().ppqPosition, states.front().ppqPosition);
}

TEST_F (JackDevice, ComesBackAfterTheServerRestarts)
{
    ASSERT_TRUE (server.start());
    openOnServer();
    openProbe();
    // Connections the device did not make: the probe's to our MIDI input and
    // from out_2, and one from out_1 to a playback port of the musician's choice.
    connectProbeToMidiInput();
    ASSERT_TRUE (probe->connect ("Ostinel:out_2", "probe:in"));
    ASSERT_TRUE (probe->connect ("Ostinel:out_1", "system:playback_3"));
    // The device remembers connections once the graph has been still a while.
    std::this_thread::sleep_for (std::chrono::seconds (2));

    server.stop();
    ASSERT_TRUE (eventually ([this] { return recorder.stops.load() == 1; }));
    EXPECT_EQ (recorder.errors.load(), 1);
    EXPECT_TRUE (recorder.error().contains ("JACK server")) << recorder.error();
    EXPECT_TRUE (device->connectionProblem().startsWith ("Waiting for the JACK server (output \"system\")"))
        << device->connectionProblem();
    ASSERT_TRUE (eventually ([this] { return probe->isGone(); }));
    probe.reset();

    // The server comes back at another rate: the device joins it by itself,
    // restarts the callback at the new rate and makes its connections again.
    const int blocksBefore = recorder.blocks.load();
    ASSERT_TRUE (server.start (44100));
    ASSERT_TRUE (eventually ([this] { return recorder.starts.load() == 2; }));
    EXPECT_EQ (device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> (44100.0));
    EXPECT_TRUE (eventually ([this, blocksBefore] { return recorder.blocks.load() > blocksBefore + 10; }));
    EXPECT_EQ (device->connectionProblem(), "");
    openProbe();
    expectPortsConnectedToPlayback();
    EXPECT_TRUE (contains (probe->connections ("Ostinel:out_1"), "system:playback_3"));

    // The probe came back after the device: its connections are made as soon
    // as its ports appear.
    EXPECT_TRUE (eventually (
        [this]
        {
            return contains (probe->connections ("Ostinel:midi_in"), "probe:midi_out") &&
                   contains (probe->connections ("Ostinel:out_2"), "probe:in");
        }))
        << "the probe's connections were not restored";
    EXPECT_TRUE (eventually ([this] { return probe->lastSampleHeard() == Recorder::level; }));

    const auto received = sendMidi ({{42, {0x90, 61, 80}}});
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received.front().position, 42);
}

TEST_F (JackDevice, WaitsForAServerStartedLater)
{
    makeDevice();

    // With no server, open succeeds, says what it waits for, and closes at once.
    ASSERT_EQ (device->open ({}, stereo(), 48000.0, 256), "");
    EXPECT_TRUE (device->isOpen());
    EXPECT_EQ (device->connectionProblem(),
               "Waiting for the JACK server (output \"system\"): start it, for example with QjackCtl or "
               "`jackd -d alsa`; Ostinel connects as soon as it runs.");
    const auto closing = Clock::now();
    device->close();
    EXPECT_LT (Clock::now() - closing, std::chrono::seconds (3));
    EXPECT_EQ (device->connectionProblem(), "");

    ASSERT_EQ (device->open ({}, stereo(), 48000.0, 256), "");
    device->start (&recorder);
    std::this_thread::sleep_for (std::chrono::milliseconds (700));
    EXPECT_EQ (recorder.starts.load(), 0);
    EXPECT_NE (device->connectionProblem(), "");

    ASSERT_TRUE (server.start());
    ASSERT_TRUE (eventually ([this] { return recorder.blocks.load() > 0; }));
    EXPECT_EQ (recorder.starts.load(), 1);
    EXPECT_EQ (recorder.errors.load(), 0);
    EXPECT_EQ (device->connectionProblem(), "");
    openProbe();
    expectPortsConnectedToPlayback();
}

TEST_F (JackDevice, RestartsTheCallbackWhenTheServerChangesItsBlockSize)
{
    ASSERT_TRUE (server.start());
    openOnServer();
    openProbe();

    ASSERT_TRUE (probe->setBufferSize (512));
    ASSERT_TRUE (eventually ([this] { return recorder.starts.load() == 2; }));
    EXPECT_EQ (recorder.stops.load(), 1);
    EXPECT_EQ (recorder.errors.load(), 0);
    EXPECT_EQ (recorder.startedBufferSize.load(), 512);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 512);
    EXPECT_TRUE (eventually ([this] { return recorder.lastNumSamples.load() == 512; }));
}
} // namespace
