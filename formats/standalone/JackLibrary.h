#pragma once

// What the Standalone uses of JACK's C interface, loaded from libjack.so.0
// at run time: the program starts where JACK is not installed, and then
// simply offers no JACK devices. The types are declared here from JACK's ABI
// (opaque handles, and the transport fields we read), not from its headers.

#include "JackAudioDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ostinel::standalone::jack
{
struct Client; // jack_client_t
struct Port;   // jack_port_t
using Frames = std::uint32_t;
using PortId = std::uint32_t;

// jack_options_t: fail instead of starting a server when none runs.
inline constexpr int noStartServer = 0x01;

// Port flags.
inline constexpr unsigned long portIsInput = 0x1;
inline constexpr unsigned long portIsOutput = 0x2;
inline constexpr unsigned long portIsPhysical = 0x4;

inline constexpr const char* audioPortType = "32 bit float mono audio";
inline constexpr const char* midiPortType = "8 bit raw midi";

// jack_transport_state_t's rolling state, and jack_position_t's flag for
// valid bar, beat and tick fields.
inline constexpr int transportRolling = 1;
inline constexpr std::int32_t positionBarBeatTick = 0x10;

// jack_latency_callback_mode_t for the latency towards the playback ports.
inline constexpr int playbackLatency = 1;

struct MidiEvent
{
    Frames time;
    std::size_t size;
    unsigned char* buffer;
};

struct LatencyRange
{
    Frames min;
    Frames max;
};

// jack_position_t up to the tempo, then room for the fields after it: the
// whole struct is 136 bytes where JACK packs it (x86) and 144 where it does
// not; JACK writes the whole struct into ours.
struct Position
{
    std::uint64_t unique1;
    std::uint64_t usecs;
    Frames frameRate;
    Frames frame;
    std::int32_t valid;
    std::int32_t bar;
    std::int32_t beat;
    std::int32_t tick;
    double barStartTick;
    float beatsPerBar;
    float beatType;
    double ticksPerBeat;
    double beatsPerMinute;
    unsigned char fieldsWeDoNotRead[72];
};
static_assert (offsetof (Position, frame) == 20 && offsetof (Position, valid) == 24 && offsetof (Position, bar) == 28 &&
               offsetof (Position, tick) == 36 && offsetof (Position, beatsPerBar) == 48 &&
               offsetof (Position, ticksPerBeat) == 56 && offsetof (Position, beatsPerMinute) == 64 &&
               sizeof (Position) == 144);

// What the transport's position says, in the device's terms: quarter notes
// from the bar, beat and tick, assuming the metre has not changed since the
// transport's start (JACK gives no other history).
JackTransportState toTransportState (int transportState, const Position& position) noexcept;

// The functions we call, by their JACK names without the jack_ prefix.
struct Api
{
    Client* (*clientOpen) (const char* name, int options, int* status, ...);
    int (*clientClose) (Client*);
    int (*activate) (Client*);
    int (*deactivate) (Client*);
    int (*setProcessCallback) (Client*, int (*) (Frames, void*), void*);
    void (*onInfoShutdown) (Client*, void (*) (int status, const char* reason, void*), void*);
    int (*setPortConnectCallback) (Client*, void (*) (PortId, PortId, int connected, void*), void*);
    int (*setPortRegistrationCallback) (Client*, void (*) (PortId, int registered, void*), void*);
    int (*setBufferSizeCallback) (Client*, int (*) (Frames, void*), void*);
    int (*setXrunCallback) (Client*, int (*) (void*), void*);
    Frames (*getSampleRate) (Client*);
    Frames (*getBufferSize) (Client*);
    Port* (*portRegister) (Client*, const char* name, const char* type, unsigned long flags, unsigned long size);
    void* (*portGetBuffer) (Port*, Frames);
    const char* (*portName) (const Port*);
    Port* (*portByName) (Client*, const char* name);
    const char** (*portGetAllConnections) (const Client*, const Port*);
    void (*portGetLatencyRange) (Port*, int mode, LatencyRange*);
    const char** (*getPorts) (Client*, const char* namePattern, const char* typePattern, unsigned long flags);
    int (*connect) (Client*, const char* source, const char* destination);
    void (*free) (void*);
    std::uint32_t (*midiGetEventCount) (void* buffer);
    int (*midiEventGet) (MidiEvent*, void* buffer, std::uint32_t index);
    int (*transportQuery) (const Client*, Position*);
    void (*setErrorFunction) (void (*) (const char*));
    void (*setInfoFunction) (void (*) (const char*));
};

class Library;

// One client of ours on the server, closed when destroyed. Once the server
// has gone, libjack deletes every client the process still has when the next
// one opens: a client the server shut down is therefore never closed by us,
// and the library closes our others before it opens one (see open()). Their
// handles then report get() == nullptr.
class ClientHandle
{
public:
    // Called once when the server goes, from a JACK thread or from the thread
    // that opens the next client: it may only store atomics.
    using GoneHook = void (*) (void* context) noexcept;

    ClientHandle (Library&, Client*, GoneHook, void* hookContext);
    ~ClientHandle();
    ClientHandle (const ClientHandle&) = delete;
    ClientHandle& operator= (const ClientHandle&) = delete;

    // The client, or nullptr once closed. Outside the client's own callbacks,
    // use it with the library's lock held.
    Client* get() const noexcept { return client; }

    // The server shut this client down (it will not come back to life).
    bool isGone() const noexcept { return gone.load(); }

private:
    friend class Library;
    static void shutdownCallback (int status, const char* reason, void* handle);
    void markGone() noexcept;

    Library& library;
    Client* client;
    GoneHook goneHook;
    void* hookContext;
    std::atomic<bool> gone{false};
};

class Library
{
public:
    // The process's libjack, loaded on first use and kept; nullptr when it is
    // missing or lacks one of our functions.
    static Library* get();

    const Api api;

    // Held around every call on a client outside its callbacks, so no client
    // is closed under another thread's feet. Never taken on a process thread.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock (mutex); }

    // A client on the running server, never starting one (JACK_DEFAULT_SERVER
    // names the server); nullptr when none runs. JACK may add a suffix to a
    // name already in use.
    std::unique_ptr<ClientHandle> open (const char* clientName, ClientHandle::GoneHook, void* hookContext);

    // The names in a list JACK returned, which is freed.
    std::vector<juce::String> takeNames (const char** names) const;

private:
    explicit Library (const Api&);
    friend class ClientHandle;
    void letGoOfDeadClients();
    void forget (ClientHandle*);

    std::recursive_mutex mutex;
    std::vector<ClientHandle*> clients;
};
} // namespace ostinel::standalone::jack
