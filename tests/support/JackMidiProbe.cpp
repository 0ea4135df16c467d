// Plays the Standalone's clap notes into its JACK MIDI input at chosen frames
// of chosen cycles, records its outputs with their frame times, and checks
// that every clap starts exactly at its note's frame: the same number of
// frames after each note, none or one period (the graph feeds the
// Standalone's outputs back to us, so one of the two hops may wait a cycle).
// Runs on the server JACK_DEFAULT_SERVER names; the Standalone's client must
// be on it, with a library of sharp clicks so that onsets are exact.
//
//   jack_midi_probe [CLIENT]        CLIENT defaults to Ostinel
//
// A loaded server skips cycles and reports xruns: a note whose cycle or clap
// was lost is sent again, and so is one whose clap came during an xrun at
// another offset than the rest. Exits 0 when every clap was on its frame, 1
// when one was not, 2 when it could not measure (no server, no client, or
// notes lost again and again).

#include "formats/standalone/JackLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace jack = ostinel::standalone::jack;
using Clock = std::chrono::steady_clock;

// The clap notes (C4, D4, E4, F4) and the frames of their cycles they are
// sent at: from the first to the last frame of a 256-frame period.
struct Note
{
    unsigned char number;
    jack::Frames frameInCycle;
};
constexpr std::array<Note, 4> notes{{{60, 17}, {62, 100}, {64, 200}, {65, 255}}};
constexpr unsigned char velocity = 110;

// Notes half a second apart, the first a quarter of a second into a round:
// the crowd's latest clappers and their echoes have died away by the next.
constexpr double noteSpacingSeconds = 0.5;
constexpr double leadSeconds = 0.25;
// An onset: the first sample whose level (|left| + |right|) exceeds the
// threshold, after 50 ms below it; looked for from a little before the note
// (a clap too early is a fault too) to a few periods after it.
constexpr float threshold = 0.01f;
constexpr double quietSeconds = 0.05;
constexpr std::int64_t searchBefore = 128;
constexpr std::int64_t searchPeriodsAfter = 4;
// Rounds for the notes that the server's load kept from being measured.
constexpr int maxRounds = 12;
// Generous: CI machines run several times slower under load.
constexpr auto patience = std::chrono::seconds (30);

bool eventually (const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return condition();
}

// What libjack offers beyond the Standalone's loader: a MIDI output and the
// frame time of the current cycle.
struct Extras
{
    void (*midiClearBuffer) (void*) = nullptr;
    int (*midiEventWrite) (void*, jack::Frames, const unsigned char*, std::size_t) = nullptr;
    jack::Frames (*lastFrameTime) (const jack::Client*) = nullptr;

    bool load()
    {
        void* const libjack = ::dlopen ("libjack.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (libjack == nullptr)
            return false;
        midiClearBuffer = reinterpret_cast<decltype (midiClearBuffer)> (::dlsym (libjack, "jack_midi_clear_buffer"));
        midiEventWrite = reinterpret_cast<decltype (midiEventWrite)> (::dlsym (libjack, "jack_midi_event_write"));
        lastFrameTime = reinterpret_cast<decltype (lastFrameTime)> (::dlsym (libjack, "jack_last_frame_time"));
        ::dlclose (libjack);
        return midiClearBuffer != nullptr && midiEventWrite != nullptr && lastFrameTime != nullptr;
    }
};

// One clap note of a round, in frames from the round's first cycle, and what
// the process thread saw of it: the count of xruns and skipped cycles when it
// was sent, and a quarter of a second later (once checked).
struct Send
{
    std::size_t note = 0;
    std::int64_t frame = 0;
    bool sent = false;
    bool checked = false;
    std::uint32_t disturbancesAtSend = 0;
    std::uint32_t disturbancesAfter = 0;

    bool disturbed() const { return !checked || disturbancesAfter != disturbancesAtSend; }
};

enum class Outcome
{
    onset,
    notSent,  // the probe missed the note's cycle
    gap,      // the recording misses a cycle from the note to its clap
    silent,   // no clap: the Standalone missed the note's cycle
    notQuiet, // sound in the 50 ms before the clap
};

class Probe
{
public:
    explicit Probe (jack::Library& jackLibrary)
        : library (jackLibrary)
    {
    }

    // Closed before the recording it writes into goes.
    ~Probe() { handle.reset(); }

    // Our ports on the server, active; an empty string, or what failed.
    std::string open()
    {
        if (!extras.load())
            return "libjack lacks its MIDI output or frame time functions";
        handle = library.open ("midi-probe", nullptr, nullptr);
        if (handle == nullptr)
            return "no JACK server runs (JACK_DEFAULT_SERVER names it)";

        const auto guard = library.lock();
        const auto& api = library.api;
        client = handle->get();
        sampleRate = static_cast<double> (api.getSampleRate (client));
        period = static_cast<std::int64_t> (api.getBufferSize (client));
        midiOut = api.portRegister (client, "midi_out", jack::midiPortType, jack::portIsOutput, 0);
        for (std::size_t channel = 0; channel < inputs.size(); ++channel)
            inputs[channel] = api.portRegister (client, ("in_" + std::to_string (channel + 1)).c_str(),
                                                jack::audioPortType, jack::portIsInput, 0);

        // Room for a whole round, allocated before the process callback runs.
        const auto length = static_cast<std::size_t> (roundLength (notes.size()));
        for (auto& channel : recorded)
            channel.assign (length, 0.0f);
        valid.assign (length, 0);
        sends.reserve (notes.size());

        api.setProcessCallback (client, &Probe::processCallback, this);
        api.setXrunCallback (
            client,
            [] (void* probe)
            {
                static_cast<Probe*> (probe)->disturbances.fetch_add (1);
                return 0;
            },
            this);
        if (midiOut == nullptr || inputs[0] == nullptr || inputs[1] == nullptr || api.activate (client) != 0)
            return "could not register and activate the probe's ports";
        return {};
    }

    // Our MIDI output to the client's input, its outputs to our inputs, once
    // its ports are there.
    std::string connectTo (const std::string& target)
    {
        const std::array<std::array<std::string, 2>, 3> links{{{"midi-probe:midi_out", target + ":midi_in"},
                                                               {target + ":out_1", "midi-probe:in_1"},
                                                               {target + ":out_2", "midi-probe:in_2"}}};
        const auto exists = [this] (const std::string& port)
        {
            const auto guard = library.lock();
            return library.api.portByName (client, port.c_str()) != nullptr;
        };
        for (const auto& link : links)
        {
            if (!eventually ([&] { return exists (link[0]) && exists (link[1]); }))
                return "no port " + link[0] + " or " + link[1];
            const auto guard = library.lock();
            const int result = library.api.connect (client, link[0].c_str(), link[1].c_str());
            if (result != 0 && result != EEXIST)
                return "could not connect " + link[0] + " to " + link[1];
        }
        return {};
    }

    // Sends the notes in one round and records until half a second after
    // the last; false when the server stopped calling us.
    bool play (const std::vector<std::size_t>& which)
    {
        const auto spacing = periodsIn (noteSpacingSeconds) * period;
        sends.clear();
        for (std::size_t index = 0; index < which.size(); ++index)
        {
            Send send;
            send.note = which[index];
            send.frame = periodsIn (leadSeconds) * period + static_cast<std::int64_t> (index) * spacing +
                         std::min<std::int64_t> (notes[send.note].frameInCycle, period - 1);
            sends.push_back (send);
        }
        roundEnd = roundLength (which.size());
        for (auto& channel : recorded)
            std::fill (channel.begin(), channel.end(), 0.0f);
        std::fill (valid.begin(), valid.end(), 0);

        round.store (Round::requested, std::memory_order_release);
        const bool finished = eventually ([this] { return round.load (std::memory_order_acquire) == Round::finished; });
        round.store (Round::idle, std::memory_order_release);
        return finished;
    }

    // After play(): the round's notes and where their claps began.
    const std::vector<Send>& lastSends() const { return sends; }
    jack::Frames roundStartFrame() const { return origin; }
    std::int64_t periodFrames() const { return period; }

    // The clap's first sample, in frames from the round's first cycle. The
    // recording must be whole from a little before the note to the clap (a
    // lost cycle could hide its start); of the 50 ms before it, what was
    // recorded must be quiet.
    Outcome onsetAfter (const Send& send, std::int64_t& onset) const
    {
        if (!send.sent)
            return Outcome::notSent;

        const auto quiet = static_cast<std::int64_t> (std::lround (quietSeconds * sampleRate));
        const auto from = send.frame - searchBefore;
        const auto to = std::min (roundEnd, send.frame + searchPeriodsAfter * period);
        for (auto frame = from; frame < to; ++frame)
        {
            if (valid[static_cast<std::size_t> (frame)] == 0)
                return Outcome::gap;
            if (level (frame) <= threshold)
                continue;
            onset = frame;
            for (auto before = frame - quiet; before < frame; ++before)
                if (level (before) > threshold)
                    return Outcome::notQuiet;
            return Outcome::onset;
        }
        return Outcome::silent;
    }

private:
    enum class Round
    {
        idle,
        requested,
        running,
        finished
    };

    std::int64_t periodsIn (const double seconds) const
    {
        return static_cast<std::int64_t> (std::ceil (seconds * sampleRate / static_cast<double> (period)));
    }

    // The lead, then each note and the half second after it.
    std::int64_t roundLength (const std::size_t numNotes) const
    {
        return (periodsIn (leadSeconds) + static_cast<std::int64_t> (numNotes) * periodsIn (noteSpacingSeconds) + 1) *
               period;
    }

    // Silence where a cycle was not recorded.
    float level (const std::int64_t frame) const
    {
        const auto index = static_cast<std::size_t> (frame);
        return std::abs (recorded[0][index]) + std::abs (recorded[1][index]);
    }

    static int processCallback (const jack::Frames frames, void* const probe)
    {
        static_cast<Probe*> (probe)->process (frames);
        return 0;
    }

    // JACK's process thread: sends the notes due in this cycle and records
    // it, into storage allocated beforehand.
    void process (const jack::Frames frames)
    {
        const auto& api = library.api;
        void* const midi = api.portGetBuffer (midiOut, frames);
        extras.midiClearBuffer (midi);

        auto state = round.load (std::memory_order_acquire);
        const jack::Frames now = extras.lastFrameTime (client);
        if (state == Round::requested)
        {
            origin = now;
            nextStart = 0;
            state = Round::running;
            round.store (state, std::memory_order_relaxed);
        }
        if (state != Round::running)
            return;

        // Frames from the round's first cycle (frame times wrap at 2^32). A
        // cycle that does not follow the last one is a disturbance, as an
        // xrun is.
        const auto start = static_cast<std::int64_t> (static_cast<jack::Frames> (now - origin));
        const auto length = static_cast<std::int64_t> (frames);
        const auto disturbancesBefore = disturbances.load();
        if (start != nextStart)
            disturbances.fetch_add (1);
        nextStart = start + length;

        const auto settled = periodsIn (noteSpacingSeconds / 2) * period;
        for (auto& send : sends)
        {
            if (!send.sent && send.frame >= start && send.frame < start + length)
            {
                const std::array<unsigned char, 3> noteOn{0x90, notes[send.note].number, velocity};
                send.disturbancesAtSend = disturbancesBefore;
                send.sent = extras.midiEventWrite (midi, static_cast<jack::Frames> (send.frame - start), noteOn.data(),
                                                   noteOn.size()) == 0;
            }
            if (send.sent && !send.checked && start >= send.frame + settled)
            {
                send.disturbancesAfter = disturbances.load();
                send.checked = true;
            }
        }

        std::array<const float*, 2> audio{};
        for (std::size_t channel = 0; channel < audio.size(); ++channel)
            audio[channel] = static_cast<const float*> (api.portGetBuffer (inputs[channel], frames));
        for (std::int64_t index = 0; index < std::min (length, roundEnd - start); ++index)
        {
            const auto at = static_cast<std::size_t> (start + index);
            for (std::size_t channel = 0; channel < audio.size(); ++channel)
                recorded[channel][at] = audio[channel][index];
            valid[at] = 1;
        }
        if (start + length >= roundEnd)
            round.store (Round::finished, std::memory_order_release);
    }

    jack::Library& library;
    Extras extras;
    std::unique_ptr<jack::ClientHandle> handle;
    jack::Client* client = nullptr;
    jack::Port* midiOut = nullptr;
    std::array<jack::Port*, 2> inputs{};
    double sampleRate = 48000.0;
    std::int64_t period = 256;
    // Xruns the server reported, and cycles the probe saw skipped.
    std::atomic<std::uint32_t> disturbances{0};

    // Written by the main thread while the round is idle, by the process
    // thread while it runs; the round's state hands them over.
    std::atomic<Round> round{Round::idle};
    std::vector<Send> sends;
    std::int64_t roundEnd = 0;
    jack::Frames origin = 0;
    std::int64_t nextStart = 0;
    std::array<std::vector<float>, 2> recorded;
    std::vector<unsigned char> valid;
};

const char* whyAgain (const Outcome outcome)
{
    switch (outcome)
    {
    case Outcome::notSent:
        return "the probe missed its cycle";
    case Outcome::gap:
        return "a cycle of the recording was lost";
    case Outcome::silent:
        return "no clap heard";
    case Outcome::notQuiet:
        return "sound before its clap during an xrun";
    case Outcome::onset:
        break;
    }
    return "";
}

struct Measured
{
    std::size_t note;
    std::int64_t frameTime;
    std::int64_t frameInCycle;
    std::int64_t offset;
    bool disturbed;
    bool soundBefore;
};

// The offset the claps share: that of the first undisturbed measurement, or
// with none, the most common one.
std::int64_t commonOffset (const std::vector<Measured>& measured)
{
    const auto clean =
        std::find_if (measured.begin(), measured.end(), [] (const auto& each) { return !each.disturbed; });
    if (clean != measured.end())
        return clean->offset;
    std::int64_t common = 0;
    std::ptrdiff_t most = 0;
    for (const auto& each : measured)
    {
        const auto count = std::count_if (measured.begin(), measured.end(),
                                          [&] (const auto& other) { return other.offset == each.offset; });
        if (count > most)
        {
            most = count;
            common = each.offset;
        }
    }
    return common;
}

void print (const Measured& each, const char* remark)
{
    std::printf ("note %d at frame %lld of its cycle (frame time %lld): clap %lld frames later%s%s\n",
                 notes[each.note].number, static_cast<long long> (each.frameInCycle),
                 static_cast<long long> (each.frameTime), static_cast<long long> (each.offset),
                 each.soundBefore ? " after other sound" : "", remark);
}

int measure (Probe& probe)
{
    const auto period = probe.periodFrames();
    std::vector<Measured> measured;
    std::vector<std::size_t> waiting (notes.size());
    for (std::size_t note = 0; note < notes.size(); ++note)
        waiting[note] = note;

    for (int round = 1; round <= maxRounds && !waiting.empty(); ++round)
    {
        if (!probe.play (waiting))
        {
            std::printf ("FAIL: the JACK server stopped calling the probe\n");
            return 2;
        }
        waiting.clear();
        for (const auto& send : probe.lastSends())
        {
            std::int64_t onset = 0;
            const auto outcome = probe.onsetAfter (send, onset);
            const bool heard = outcome == Outcome::onset || (outcome == Outcome::notQuiet && !send.disturbed());
            if (heard)
            {
                measured.push_back ({send.note, static_cast<std::int64_t> (probe.roundStartFrame()) + send.frame,
                                     send.frame % period, onset - send.frame, send.disturbed(),
                                     outcome == Outcome::notQuiet});
                continue;
            }
            std::printf ("note %d in round %d: %s; sent again\n", notes[send.note].number, round, whyAgain (outcome));
            waiting.push_back (send.note);
        }

        // A clap during an xrun at another offset than the rest is measured
        // again.
        const auto common = commonOffset (measured);
        const auto stray = [common] (const Measured& each) { return each.disturbed && each.offset != common; };
        for (const auto& each : measured)
            if (stray (each))
            {
                print (each, " during an xrun; sent again");
                waiting.push_back (each.note);
            }
        measured.erase (std::remove_if (measured.begin(), measured.end(), stray), measured.end());
    }
    if (!waiting.empty())
    {
        std::printf ("FAIL: %zu of the notes could not be measured in %d rounds\n", waiting.size(), maxRounds);
        return 2;
    }

    const auto common = commonOffset (measured);
    bool exact = common == 0 || common == period;
    for (const auto& each : measured)
    {
        print (each, each.disturbed ? " (during an xrun)" : "");
        exact = exact && each.offset == common && !each.soundBefore;
    }
    if (!exact)
    {
        std::printf ("FAIL: the claps do not start at their notes' frames (each should follow its note by the same "
                     "0 or %lld frames, the period)\n",
                     static_cast<long long> (period));
        return 1;
    }
    std::printf ("every clap started at its note's frame, %lld frames (%lld period) after it\n",
                 static_cast<long long> (common), static_cast<long long> (common / period));
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const std::string target = argc > 1 ? argv[1] : "Ostinel";
    auto* const library = jack::Library::get();
    if (library == nullptr)
    {
        std::printf ("FAIL: libjack is not installed\n");
        return 2;
    }

    Probe probe (*library);
    auto problem = probe.open();
    if (problem.empty())
        problem = probe.connectTo (target);
    if (!problem.empty())
    {
        std::printf ("FAIL: %s\n", problem.c_str());
        return 2;
    }
    return measure (probe);
}
