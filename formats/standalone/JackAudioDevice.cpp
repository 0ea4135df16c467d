/*
 * Provides a JUCE audio device type over JACK: each device registers two audio output ports and
 * one MIDI input port on a JACK client, and follows the server through restarts. A watcher thread
 * owns the client. It joins the server, polls counters that JACK's notification thread bumps, and
 * joins again after the server goes away, restoring the connections it remembered. JACK's process
 * thread reads MIDI and transport into per-block fields, then runs the user callback through an
 * atomic pointer. start(), stop() and the watcher agree on that pointer under callbackLock.
 * DeviceType lists the owners of physical ports through a short-lived scan client.
 */
#include "JackAudioDevice.h"

#include "JackLibrary.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ostinel::standalone
{
namespace
{
constexpr const char* jackTypeName = "JACK";
constexpr std::size_t numOutputs = 2;
// Registered in setUp and reported as the output channel names; index i here matches outputs[i]
// and activeOutputs[i].
constexpr std::array<const char*, numOutputs> outputPortNames{"out_1", "out_2"};
constexpr const char* midiPortName = "midi_in";

// Pause between join attempts, and after a dead server has been left.
constexpr int reconnectIntervalMs = 500;
// Pause between followServer checks while connected.
constexpr int connectedPollMs = 100;
// Connections are remembered once the graph has been still for this long: when
// the server stops, it removes its own ports (and their connections) just
// before it lets the clients go, and those are not the musician's doing.
constexpr juce::uint32 connectionsSettleMs = 500;
// Caps how long open() blocks for the watcher's first join attempt, whatever its outcome.
constexpr int firstAttemptTimeoutMs = 5000;
// How long close() waits for the watcher to leave watch().
constexpr int watcherStopTimeoutMs = 15000;

// The MIDI one block can carry: hundreds of short messages. Each event is
// counted with more than the buffer's own bookkeeping, so what is added never
// exceeds what was reserved and the audio thread never allocates.
constexpr int midiBytesPerBlock = 16 * 1024;
// With this overhead, a 3-byte note-on costs 19 of the 16384 bytes, so at most 862 of them fit in
// one block.
constexpr int midiEventOverhead = 16;

// Used as the JACK client name, and with "-scan" appended for the scan client; falls back to a
// fixed name when there is no application or its name is empty.
juce::String applicationName()
{
    if (auto* const application = juce::JUCEApplicationBase::getInstance())
        if (auto name = application->getApplicationName(); name.isNotEmpty())
            return name;
    return "Ostinel";
}

// The physical audio ports of one direction: JACK's playback ports are inputs
// (portIsInput), its capture ports outputs.
std::vector<juce::String> physicalPorts (jack::Library& library, jack::Client* const client,
                                         const unsigned long direction)
{
    // The direction flag is ORed with portIsPhysical. takeNames returns copies and frees JACK's
    // array, and gives an empty vector when getPorts returns null.
    return library.takeNames (
        library.api.getPorts (client, nullptr, jack::audioPortType, jack::portIsPhysical | direction));
}

// The clients owning those ports ("system" for the server's own driver),
// which the type offers as devices; "system" comes first.
juce::StringArray physicalPortOwners (jack::Library& library, jack::Client* const client, const unsigned long direction)
{
    juce::StringArray owners;
    for (const auto& port : physicalPorts (library, client, direction))
        owners.addIfNotAlreadyThere (port.upToFirstOccurrenceOf (":", false, false));
    // Putting "system" at index 0 makes it the default, because getDefaultDeviceIndex always
    // answers 0.
    if (const int system = owners.indexOf ("system"); system > 0)
        owners.move (system, 0);
    return owners;
}

// A connection of one of our ports: outputs by index, then the MIDI input.
struct Connection
{
    // 0..numOutputs-1 names an output; numOutputs names the MIDI input (see portAt).
    std::size_t ourPort;
    juce::String otherPort;

    // Lets rememberConnections skip pending entries already found on the server.
    bool operator== (const Connection&) const = default;
};

class Device final : public JackAudioDevice
{
public:
    // The device is named after the output, or after the input when the output is empty. The rate
    // and size come from the last scan, falling back to 48000 and 256 until a server reports its
    // own.
    Device (jack::Library& jackLibrary, const juce::String& outputDevice, const juce::String& inputDevice,
            const double knownSampleRate, const int knownBufferSize)
        : JackAudioDevice (outputDevice.isNotEmpty() ? outputDevice : inputDevice, jackTypeName)
        , outputDeviceName (outputDevice)
        , inputDeviceName (inputDevice)
        , library (jackLibrary)
        , clientName (applicationName())
        , sampleRate (knownSampleRate > 0.0 ? knownSampleRate : 48000.0)
        , bufferSize (knownBufferSize > 0 ? knownBufferSize : 256)
    {
    }

    ~Device() override { close(); }

    juce::StringArray getOutputChannelNames() override { return {outputPortNames[0], outputPortNames[1]}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    // Single-entry lists: the server fixes rate and size, so only the current value is offered.
    juce::Array<double> getAvailableSampleRates() override { return {sampleRate.load()}; }
    juce::Array<int> getAvailableBufferSizes() override { return {bufferSize.load()}; }
    int getDefaultBufferSize() override { return bufferSize.load(); }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, const double requestedRate,
                       const int requestedBufferSize) override
    {
        // Makes a second open() restart the watcher from scratch.
        close();

        // Only bits 0 and 1 of the request are read; input channels are ignored entirely.
        for (std::size_t channel = 0; channel < numOutputs; ++channel)
            activeOutputs[channel] = outputChannels[static_cast<int> (channel)];
        // Reported until a server tells its own.
        if (requestedRate > 0.0)
            sampleRate.store (requestedRate);
        if (requestedBufferSize > 0)
            bufferSize.store (requestedBufferSize);

        // Reserved here so that addEvent on the process thread stays within capacity.
        midi.ensureSize (midiBytesPerBlock);
        // Cleared so setUp resolves the physical ports again for this device's output name.
        playbackPorts.clear();
        remembered.clear();
        pending.clear();

        // Set before the thread starts so connectionProblem already reports waiting; cleared again
        // if the thread cannot start.
        opened.store (true);
        // firstAttempt is manual-reset, so a signal left from an earlier open would otherwise let
        // wait() return at once.
        firstAttempt.reset();
        if (!watcher.startThread())
        {
            opened.store (false);
            return "Could not start the thread that connects to the JACK server.";
        }
        // A running server is joined before open() returns, so the rate and
        // block size reported next are the server's.
        firstAttempt.wait (firstAttemptTimeoutMs);
        // Success even without a server: the device stays open and the watcher keeps trying.
        return {};
    }

    void close() override
    {
        // notify() wakes the watcher from its wait, so it sees the exit flag without sleeping out
        // the interval.
        watcher.signalThreadShouldExit();
        watcher.notify();
        watcher.stopThread (watcherStopTimeoutMs);

        // The watcher has stopped before this point, so client and the port pointers are touched
        // by this thread alone.
        stop();
        // Destroying the handle deactivates and closes a live client; one the server shut down is
        // left to libjack.
        client.reset();
        forgetPorts();
        connected.store (false);
        opened.store (false);
    }

    bool isOpen() override { return opened.load(); }

    void start (juce::AudioIODeviceCallback* const callback) override
    {
        // A null callback is ignored, and the same callback again is a no-op. Otherwise the
        // previous one is stopped first.
        if (callback == nullptr)
            return;

        const std::lock_guard guard (callbackLock);
        if (callback == userCallback)
            return;
        stopCallback ({});
        userCallback = callback;
        playing.store (true);
        // Without a server the callback is only recorded; join() starts it once connected.
        if (connected.load())
            startCallback();
    }

    void stop() override
    {
        const std::lock_guard guard (callbackLock);
        stopCallback ({});
        userCallback = nullptr;
        playing.store (false);
    }

    bool isPlaying() override { return playing.load(); }
    // Errors reach the callback through audioDeviceError in stopCallback rather than being kept
    // here.
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize.load(); }
    double getCurrentSampleRate() override { return sampleRate.load(); }
    int getCurrentBitDepth() override { return 32; }

    juce::BigInteger getActiveOutputChannels() const override
    {
        juce::BigInteger channels;
        for (std::size_t channel = 0; channel < numOutputs; ++channel)
            channels.setBit (static_cast<int> (channel), activeOutputs[channel]);
        return channels;
    }

    juce::BigInteger getActiveInputChannels() const override { return {}; }
    // Updated whenever rememberConnections runs.
    int getOutputLatencyInSamples() override { return outputLatency.load(); }
    int getInputLatencyInSamples() override { return 0; }
    int getXRunCount() const noexcept override { return xruns.load(); }

    const juce::MidiBuffer& midiForBlock() const noexcept override { return midi; }
    JackTransportState transportForBlock() const noexcept override { return transport; }

    juce::String connectionProblem() const override
    {
        // Empty when the device is closed or connected.
        if (!opened.load() || connected.load())
            return {};
        return "Waiting for the JACK server (output \"" + getName() +
               "\"): start it, for example with QjackCtl or `jackd -d alsa`; " + clientName +
               " connects as soon as it runs.";
    }

    const juce::String outputDeviceName;
    const juce::String inputDeviceName;

private:
    class Watcher final : public juce::Thread
    {
    public:
        explicit Watcher (Device& owner)
            : juce::Thread ("JACK connection")
            , device (owner)
        {
        }

        void run() override { device.watch(); }

    private:
        Device& device;
    };

    //==========================================================================
    // The watcher thread: joins the server, follows it while connected, and
    // joins it again when it comes back.

    void watch()
    {
        // Three states: no client (try to join), a client the server shut down (leave it), or a
        // live client (poll it).
        while (!watcher.threadShouldExit())
        {
            if (client == nullptr)
            {
                const bool joined = join();
                // Signalled after every attempt, joined or not, so open() stops waiting either
                // way.
                firstAttempt.signal();
                if (!joined)
                    watcher.wait (reconnectIntervalMs);
            }
            else if (client->isGone())
            {
                leaveDeadServer();
                watcher.wait (reconnectIntervalMs);
            }
            else
            {
                followServer();
                watcher.wait (connectedPollMs);
            }
        }
    }

    bool join()
    {
        // serverWentAway is run by the handle when the server shuts this client down.
        auto handle = library.open (clientName.toRawUTF8(), &Device::serverWentAway, this);
        if (handle == nullptr)
            return false;

        bool ready = false;
        {
            const auto guard = library.lock();
            ready = setUp (*handle);
        }
        if (!ready)
        {
            // Closes the half-set-up client; forgetPorts then drops port pointers that belonged to
            // it.
            handle.reset();
            forgetPorts();
            return false;
        }

        client = std::move (handle);
        // Taken after connected is set, so a start() racing with this either sees connected and
        // starts the callback itself, or has already set userCallback for this line to start.
        const std::lock_guard guard (callbackLock);
        connected.store (true);
        if (userCallback != nullptr)
            startCallback();
        return true;
    }

    // With the library's lock held: our ports, callbacks and connections on a
    // new client.
    bool setUp (const jack::ClientHandle& handle)
    {
        const auto& api = library.api;
        auto* const newClient = handle.get();
        if (newClient == nullptr)
            return false;

        for (std::size_t channel = 0; channel < numOutputs; ++channel)
            outputs[channel] =
                api.portRegister (newClient, outputPortNames[channel], jack::audioPortType, jack::portIsOutput, 0);
        midiInput = api.portRegister (newClient, midiPortName, jack::midiPortType, jack::portIsInput, 0);
        // Any failed registration aborts; join() then closes the client.
        if (midiInput == nullptr || std::find (outputs.begin(), outputs.end(), nullptr) != outputs.end())
            return false;

        sampleRate.store (static_cast<double> (api.getSampleRate (newClient)));
        bufferSize.store (static_cast<int> (api.getBufferSize (newClient)));
        // Zeroed so a size reported to an earlier client does not trigger a restart.
        serverBufferSize.store (0);
        // The process thread passes this to transportQuery.
        processClient = newClient;

        // The process callback may run from activate() on. Until startCallback stores
        // activeCallback, it only writes silence.
        api.setProcessCallback (newClient, &Device::processCallback, this);
        // This and the next three hooks run on JACK's threads and only touch atomics; followServer
        // polls the counters.
        api.setPortConnectCallback (
            newClient,
            [] (jack::PortId, jack::PortId, int, void* device)
            { static_cast<Device*> (device)->graphChanges.fetch_add (1); },
            this);
        api.setPortRegistrationCallback (
            newClient,
            [] (jack::PortId, const int registered, void* device)
            {
                if (registered != 0)
                    static_cast<Device*> (device)->portArrivals.fetch_add (1);
            },
            this);
        api.setBufferSizeCallback (
            newClient,
            [] (const jack::Frames frames, void* device)
            {
                static_cast<Device*> (device)->serverBufferSize.store (static_cast<int> (frames));
                return 0;
            },
            this);
        api.setXrunCallback (
            newClient,
            [] (void* device)
            {
                static_cast<Device*> (device)->xruns.fetch_add (1);
                return 0;
            },
            this);
        if (api.activate (newClient) != 0)
            return false;

        // Resolved once per open() and kept across reconnects. Output "system" matches
        // "system:playback_1" and "system:playback_2" in JACK's order, and channel i goes to the
        // i-th match.
        if (playbackPorts.empty())
            for (const auto& port : physicalPorts (library, newClient, jack::portIsInput))
                if (port.startsWith (outputDeviceName + ":"))
                    playbackPorts.push_back (port);
        // Only active channels are connected; with fewer matches than channels, the rest stay
        // unconnected.
        for (std::size_t channel = 0; channel < numOutputs && channel < playbackPorts.size(); ++channel)
            if (activeOutputs[channel])
                api.connect (newClient, api.portName (outputs[channel]), playbackPorts[channel].toRawUTF8());

        // Connections made by others before the server went away come back;
        // those whose other port is not there yet come back when it is.
        pending = remembered;
        // Connections that cannot be made yet stay in pending until a port arrival retries them.
        retryPending (newClient);
        rememberConnections (newClient);
        // Taken after setUp's own connections, so these do not count as changes made by others.
        seenGraphChanges = graphChanges.load();
        seenPortArrivals = portArrivals.load();
        rememberDue = false;
        return true;
    }

    void followServer()
    {
        // Done before taking the library lock, since the restart needs callbackLock and waits for
        // the process thread.
        if (const int size = serverBufferSize.load(); size > 0 && size != bufferSize.load())
            restartWithBlockSize (size);

        const auto guard = library.lock();
        auto* const current = client->get();
        if (current == nullptr)
            return;

        // Any newly registered port may be the missing end of a pending connection.
        if (const auto arrivals = portArrivals.load(); arrivals != seenPortArrivals)
        {
            seenPortArrivals = arrivals;
            retryPending (current);
        }

        const auto now = juce::Time::getMillisecondCounter();
        // Each change restarts the quiet period. With changes at t=1000 and t=1300, the graph is
        // remembered on the first poll at or after t=1800. The unsigned subtraction stays right
        // across a counter wrap.
        if (const auto changes = graphChanges.load(); changes != seenGraphChanges)
        {
            seenGraphChanges = changes;
            lastGraphChange = now;
            rememberDue = true;
        }
        if (rememberDue && now - lastGraphChange >= connectionsSettleMs)
        {
            rememberDue = false;
            rememberConnections (current);
        }
    }

    // The server shut our client down: the callback hears of it and stops,
    // the dead client is closed, and the ports' connections stay remembered.
    void leaveDeadServer()
    {
        // Cleared first so connectionProblem reports waiting at once. remembered is left untouched
        // for the next setUp.
        connected.store (false);
        {
            const std::lock_guard guard (callbackLock);
            stopCallback ("The JACK server has stopped; " + clientName + " connects again as soon as it runs.");
        }
        client.reset();
        forgetPorts();
    }

    // The callback is restarted so audioDeviceAboutToStart tells it the new block size; one that
    // was not started stays stopped.
    void restartWithBlockSize (const int size)
    {
        const std::lock_guard guard (callbackLock);
        const bool running = callbackStarted;
        stopCallback ({});
        bufferSize.store (size);
        if (running)
            startCallback();
    }

    void forgetPorts()
    {
        outputs = {};
        midiInput = nullptr;
        processClient = nullptr;
    }

    //==========================================================================
    // Connections (watcher thread, library lock held).

    jack::Port* portAt (const std::size_t index) const { return index < numOutputs ? outputs[index] : midiInput; }

    // JACK connects source to destination: our outputs are sources, while the MIDI input is a
    // destination, so the other port goes first there.
    int connect (jack::Client* const current, const Connection& connection) const
    {
        const auto& api = library.api;
        const char* const ours = api.portName (portAt (connection.ourPort));
        const char* const other = connection.otherPort.toRawUTF8();
        return connection.ourPort < numOutputs ? api.connect (current, ours, other)
                                               : api.connect (current, other, ours);
    }

    // A connection stays pending only while connecting fails and no port with its other name
    // exists. Connecting something already connected (EEXIST) counts as made.
    void retryPending (jack::Client* const current)
    {
        // A connection leaves the list once made, or once its port exists but
        // refuses it (a port of another type now carries that name).
        const auto settled = [&] (const Connection& connection)
        {
            const int result = connect (current, connection);
            return result == 0 || result == EEXIST ||
                   library.api.portByName (current, connection.otherPort.toRawUTF8()) != nullptr;
        };
        pending.erase (std::remove_if (pending.begin(), pending.end(), settled), pending.end());
    }

    void rememberConnections (jack::Client* const current)
    {
        std::vector<Connection> found;
        // The index runs to numOutputs inclusive, so the MIDI input's connections are read too.
        for (std::size_t index = 0; index <= numOutputs; ++index)
            for (auto& other : library.takeNames (library.api.portGetAllConnections (current, portAt (index))))
                found.push_back ({index, std::move (other)});

        // Read from a server that has just gone, the list may be cut short.
        if (client != nullptr && client->isGone())
            return;
        // Pending entries are kept even though the server lacks them now, so a connection whose
        // other port has not returned survives the next snapshot.
        for (const auto& waiting : pending)
            if (std::find (found.begin(), found.end(), waiting) == found.end())
                found.push_back (waiting);
        remembered = std::move (found);

        jack::LatencyRange latency{};
        // The reported output latency is the maximum playback latency of the first output port.
        library.api.portGetLatencyRange (outputs[0], jack::playbackLatency, &latency);
        outputLatency.store (static_cast<int> (latency.max));
    }

    //==========================================================================
    // The callback's start and stop, with callbackLock held.

    void startCallback()
    {
        // Prepared before activeCallback is stored, so the process thread never calls a callback
        // that has not been told to start.
        userCallback->audioDeviceAboutToStart (this);
        callbackStarted = true;
        activeCallback.store (userCallback);
    }

    void stopCallback (const juce::String& error)
    {
        // Cleared first so no new block enters the callback while this one waits.
        activeCallback.store (nullptr);
        // A block already inside the callback finishes first.
        while (inProcess.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        // A callback never started gets neither an error nor audioDeviceStopped.
        if (!callbackStarted)
            return;
        if (error.isNotEmpty())
            userCallback->audioDeviceError (error);
        userCallback->audioDeviceStopped();
        callbackStarted = false;
    }

    //==========================================================================
    // JACK's threads: atomics only, and on the process thread no allocation.

    static void serverWentAway (void* const device) noexcept { static_cast<Device*> (device)->connected.store (false); }

    static int processCallback (const jack::Frames frames, void* const device) noexcept
    {
        return static_cast<Device*> (device)->process (frames);
    }

    int process (const jack::Frames frames) noexcept
    {
        // stopCallback spins on this flag until the current block has finished.
        inProcess.store (true);
        readMidi (frames);
        jack::Position position{};
        transport = jack::toTransportState (library.api.transportQuery (processClient, &position), position);

        const int numSamples = static_cast<int> (frames);
        // Active buffers are packed in order: with only channel 1 active, active[0] is channel 1's
        // buffer and numActive is 1.
        std::array<float*, numOutputs> active{};
        int numActive = 0;
        for (std::size_t channel = 0; channel < numOutputs; ++channel)
        {
            auto* const buffer = static_cast<float*> (library.api.portGetBuffer (outputs[channel], frames));
            if (activeOutputs[channel])
                active[static_cast<std::size_t> (numActive++)] = buffer;
            else
                juce::FloatVectorOperations::clear (buffer, numSamples);
        }

        // A block longer than the callback was prepared for comes just after the
        // server changed its size: silence until the watcher restarts it.
        auto* const callback = activeCallback.load();
        // A block of 512 frames while bufferSize is still 256 gets silence.
        if (callback != nullptr && numSamples <= bufferSize.load())
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, active.data(), numActive, numSamples, {});
        else
            for (int channel = 0; channel < numActive; ++channel)
                juce::FloatVectorOperations::clear (active[static_cast<std::size_t> (channel)], numSamples);

        inProcess.store (false);
        // Zero keeps JACK running this client.
        return 0;
    }

    void readMidi (const jack::Frames frames) noexcept
    {
        midi.clear();
        void* const buffer = library.api.portGetBuffer (midiInput, frames);
        // Zero frames return early, since frames - 1 below would wrap around.
        if (buffer == nullptr || frames == 0)
            return;

        // Events too large for what is left are skipped, but smaller ones after them can still
        // fit.
        int room = midiBytesPerBlock;
        const std::uint32_t count = library.api.midiGetEventCount (buffer);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            jack::MidiEvent event{};
            if (library.api.midiEventGet (&event, buffer, index) != 0 || event.size == 0 ||
                event.size + midiEventOverhead > static_cast<std::size_t> (room))
                continue;
            room -= static_cast<int> (event.size) + midiEventOverhead;
            // The time is clamped into the block: an event at 300 in a 256-frame block lands at
            // frame 255.
            midi.addEvent (event.buffer, static_cast<int> (event.size),
                           static_cast<int> (std::min (event.time, frames - 1)));
        }
    }

    //==========================================================================
    jack::Library& library;
    const juce::String clientName;
    // Written by open() and read by the process thread and getActiveOutputChannels.
    std::array<bool, numOutputs> activeOutputs{};

    std::atomic<bool> opened{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> playing{false};
    std::atomic<double> sampleRate;
    std::atomic<int> bufferSize;
    std::atomic<int> outputLatency{0};
    std::atomic<int> xruns{0};

    // Set by JACK's notification thread, read by the watcher.
    std::atomic<int> serverBufferSize{0};
    // Change counters bumped on JACK's thread; the watcher compares them with seenGraphChanges and
    // seenPortArrivals.
    std::atomic<std::uint32_t> graphChanges{0};
    std::atomic<std::uint32_t> portArrivals{0};

    // The watcher's (and open's and close's while it does not run).
    std::unique_ptr<jack::ClientHandle> client;
    std::array<jack::Port*, numOutputs> outputs{};
    jack::Port* midiInput = nullptr;
    jack::Client* processClient = nullptr;
    // Physical playback ports matching outputDeviceName, in connection order.
    std::vector<juce::String> playbackPorts;
    // Last snapshot of our ports' connections, pending ones included.
    std::vector<Connection> remembered;
    // Connections still to be made on the current client.
    std::vector<Connection> pending;
    std::uint32_t seenGraphChanges = 0;
    std::uint32_t seenPortArrivals = 0;
    juce::uint32 lastGraphChange = 0;
    // Set by a graph change and cleared once the snapshot has been taken after the quiet period.
    bool rememberDue = false;
    // Manual-reset: open() resets it, and each join attempt signals it.
    juce::WaitableEvent firstAttempt{true};

    // The callback the device was started with, and whether it has been told
    // to start; the process thread sees activeCallback only.
    std::mutex callbackLock;
    // Guarded by callbackLock together with callbackStarted.
    juce::AudioIODeviceCallback* userCallback = nullptr;
    bool callbackStarted = false;
    std::atomic<juce::AudioIODeviceCallback*> activeCallback{nullptr};
    std::atomic<bool> inProcess{false};

    // The process thread's, valid during the callback.
    juce::MidiBuffer midi;
    JackTransportState transport;

    // Declared last, so it is destroyed before the state watch() uses; the destructor's close()
    // has already stopped it.
    Watcher watcher{*this};
};

// With library null (libjack not loaded), scanning lists nothing and createDevice returns null.
class DeviceType final : public juce::AudioIODeviceType
{
public:
    DeviceType()
        : juce::AudioIODeviceType (jackTypeName)
        , library (jack::Library::get())
    {
    }

    void scanForDevices() override
    {
        outputNames.clear();
        inputNames.clear();
        if (library == nullptr)
            return;

        // No gone hook is needed here: the handle closes the scan client when scanForDevices
        // returns.
        const auto scanner = library->open ((applicationName() + "-scan").toRawUTF8(), nullptr, nullptr);
        if (scanner == nullptr)
        {
            // No server: a saved choice still opens, and waits for one.
            outputNames.add ("system");
            inputNames.add ("system");
            return;
        }

        const auto guard = library->lock();
        if (auto* const scanClient = scanner->get())
        {
            // JACK's playback ports are inputs, so their owners are the output devices.
            outputNames = physicalPortOwners (*library, scanClient, jack::portIsInput);
            inputNames = physicalPortOwners (*library, scanClient, jack::portIsOutput);
            // Handed to devices created later, so they report the server's values before they
            // connect.
            knownSampleRate = static_cast<double> (library->api.getSampleRate (scanClient));
            knownBufferSize = static_cast<int> (library->api.getBufferSize (scanClient));
        }
    }

    juce::StringArray getDeviceNames (const bool wantInputNames) const override
    {
        return wantInputNames ? inputNames : outputNames;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    // -1 for devices this type did not create.
    int getIndexOfDevice (juce::AudioIODevice* const device, const bool asInput) const override
    {
        const auto* const ours = dynamic_cast<Device*> (device);
        if (ours == nullptr)
            return -1;
        return asInput ? inputNames.indexOf (ours->inputDeviceName) : outputNames.indexOf (ours->outputDeviceName);
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override
    {
        // Null when JACK is not loaded or both names are empty.
        if (library == nullptr || (outputDeviceName.isEmpty() && inputDeviceName.isEmpty()))
            return nullptr;
        return std::make_unique<Device> (*library, outputDeviceName, inputDeviceName, knownSampleRate, knownBufferSize)
            .release();
    }

private:
    jack::Library* const library;
    juce::StringArray outputNames;
    juce::StringArray inputNames;
    double knownSampleRate = 0.0;
    int knownBufferSize = 0;
};
} // namespace

std::unique_ptr<juce::AudioIODeviceType> makeJackDeviceType() { return std::make_unique<DeviceType>(); }
} // namespace ostinel::standalone
