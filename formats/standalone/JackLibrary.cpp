#include "JackLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <optional>

namespace ostinel::standalone::jack
{
namespace
{
template <typename Function>
bool bind (void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function> (::dlsym (library, name));
    return function != nullptr;
}

std::optional<Api> load()
{
    // The library stays loaded for the process's life: its threads may
    // outlive any one client.
    void* const library = ::dlopen ("libjack.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;

    Api api{};
    const bool complete =
        bind (library, api.clientOpen, "jack_client_open") && bind (library, api.clientClose, "jack_client_close") &&
        bind (library, api.activate, "jack_activate") && bind (library, api.deactivate, "jack_deactivate") &&
        bind (library, api.setProcessCallback, "jack_set_process_callback") &&
        bind (library, api.onInfoShutdown, "jack_on_info_shutdown") &&
        bind (library, api.setPortConnectCallback, "jack_set_port_connect_callback") &&
        bind (library, api.setPortRegistrationCallback, "jack_set_port_registration_callback") &&
        bind (library, api.setBufferSizeCallback, "jack_set_buffer_size_callback") &&
        bind (library, api.setXrunCallback, "jack_set_xrun_callback") &&
        bind (library, api.getSampleRate, "jack_get_sample_rate") &&
        bind (library, api.getBufferSize, "jack_get_buffer_size") &&
        bind (library, api.portRegister, "jack_port_register") &&
        bind (library, api.portGetBuffer, "jack_port_get_buffer") && bind (library, api.portName, "jack_port_name") &&
        bind (library, api.portByName, "jack_port_by_name") &&
        bind (library, api.portGetAllConnections, "jack_port_get_all_connections") &&
        bind (library, api.portGetLatencyRange, "jack_port_get_latency_range") &&
        bind (library, api.getPorts, "jack_get_ports") && bind (library, api.connect, "jack_connect") &&
        bind (library, api.free, "jack_free") && bind (library, api.midiGetEventCount, "jack_midi_get_event_count") &&
        bind (library, api.midiEventGet, "jack_midi_event_get") &&
        bind (library, api.transportQuery, "jack_transport_query") &&
        bind (library, api.setErrorFunction, "jack_set_error_function") &&
        bind (library, api.setInfoFunction, "jack_set_info_function");
    if (!complete)
    {
        ::dlclose (library);
        return std::nullopt;
    }

    // libjack prints to stderr on every failed attempt to reach a server;
    // waiting for one tries twice a second.
    api.setErrorFunction ([] (const char*) {});
    api.setInfoFunction ([] (const char*) {});
    return api;
}
} // namespace

JackTransportState toTransportState (const int transportState, const Position& position) noexcept
{
    JackTransportState state;
    state.rolling = transportState == transportRolling;
    state.frame = position.frame;

    const bool barBeatTick = (position.valid & positionBarBeatTick) != 0 && position.beatsPerBar > 0.0f &&
                             position.beatType > 0.0f && position.ticksPerBeat > 0.0;
    if (!barBeatTick)
        return state;

    // Bars and beats count from 1; a beat is a 1/beatType note.
    const double quartersPerBeat = 4.0 / position.beatType;
    const double barsBefore = std::max (0, position.bar - 1);
    const double beatsIntoBar = std::max (0, position.beat - 1) + position.tick / position.ticksPerBeat;

    state.hasMusicalTime = true;
    state.bpm = position.beatsPerMinute;
    state.numerator = std::max (1, juce::roundToInt (position.beatsPerBar));
    state.denominator = std::max (1, juce::roundToInt (position.beatType));
    state.ppqBarStart = barsBefore * position.beatsPerBar * quartersPerBeat;
    state.ppqPosition = state.ppqBarStart + beatsIntoBar * quartersPerBeat;
    return state;
}

ClientHandle::ClientHandle (Library& owner, Client* const openClient, const GoneHook hook, void* const context)
    : library (owner)
    , client (openClient)
    , goneHook (hook)
    , hookContext (context)
{
}

ClientHandle::~ClientHandle()
{
    const auto guard = library.lock();
    // A client the server shut down is left to libjack, which deletes it when
    // the process next opens a client (ours or another library's): closing it
    // here could reach it after that.
    if (client != nullptr && !isGone())
    {
        library.api.deactivate (client);
        library.api.clientClose (client);
    }
    library.forget (this);
}

void ClientHandle::shutdownCallback (int, const char*, void* const handle)
{
    static_cast<ClientHandle*> (handle)->markGone();
}

void ClientHandle::markGone() noexcept
{
    if (!gone.exchange (true) && goneHook != nullptr)
        goneHook (hookContext);
}

Library::Library (const Api& functions)
    : api (functions)
{
}

Library* Library::get()
{
    static const auto api = load();
    if (!api)
        return nullptr;
    static Library library (*api);
    return &library;
}

std::unique_ptr<ClientHandle> Library::open (const char* const clientName, const ClientHandle::GoneHook hook,
                                             void* const hookContext)
{
    const auto guard = lock();
    letGoOfDeadClients();

    int status = 0;
    Client* const client = api.clientOpen (clientName, noStartServer, &status);
    if (client == nullptr)
        return nullptr;

    auto handle = std::make_unique<ClientHandle> (*this, client, hook, hookContext);
    api.onInfoShutdown (client, &ClientHandle::shutdownCallback, handle.get());
    clients.push_back (handle.get());
    return handle;
}

void Library::letGoOfDeadClients()
{
    const auto isGone = [] (const ClientHandle* handle) { return handle->isGone(); };
    if (std::none_of (clients.begin(), clients.end(), isGone))
        return;

    // Once the server has shut one client down, libjack deletes every client
    // the process still has on the next open. Ours that were shut down are
    // left to it; the others (their notice still on its way, or dropped by a
    // server that goes on) are closed first. No handle keeps either.
    for (auto* handle : clients)
    {
        if (!handle->isGone())
        {
            api.deactivate (handle->client);
            api.clientClose (handle->client);
        }
        handle->client = nullptr;
        handle->markGone();
    }
    clients.clear();
}

void Library::forget (ClientHandle* const handle)
{
    clients.erase (std::remove (clients.begin(), clients.end(), handle), clients.end());
}

std::vector<juce::String> Library::takeNames (const char** const names) const
{
    std::vector<juce::String> result;
    if (names == nullptr)
        return result;
    for (auto** name = names; *name != nullptr; ++name)
        result.push_back (juce::String::fromUTF8 (*name));
    api.free (static_cast<void*> (names));
    return result;
}
} // namespace ostinel::standalone::jack
