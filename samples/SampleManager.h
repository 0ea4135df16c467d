#pragma once

#include "ground/RealtimeListenerSet.h"
#include "samples/LibraryArchive.h"
#include "samples/LibraryLocation.h"
#include "samples/RecordingArena.h"
#include "samples/RecordingCatalogue.h"
#include "samples/RecordingTable.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <bitset>
#include <memory>

// Reads the scrambled data file of recorded claps, decodes every recording
// into memory and serves the decoded buffers by key. One instance is shared by
// all plug-in instances of a loaded module (through juce::SharedResourcePointer).
class SampleManager
{
public:
    enum LoadState
    {
        notLoaded = 0,
        loading = 1,
        loaded = 2,
        failed = 3
    };

    static constexpr int numRecordings = RecordingCatalogue::numRecordings;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void loadStateChanged (int newState) = 0;
        virtual void sampleLoaded() = 0;
    };

    // Opens the installed data file: the per-user one when it exists, else
    // the one installed for everybody (LibraryLocation). With neither, the
    // manager fails at once with a message saying where it looked.
    SampleManager();
    // Opens another data file (tests and tools).
    explicit SampleManager (const juce::File& dataFile);
    // Opens the first of the candidates that exists, as the default
    // constructor does with the installed ones.
    explicit SampleManager (const LibraryLocation::Candidates& candidates);
    ~SampleManager();

    SampleManager (const SampleManager&) = delete;
    SampleManager& operator= (const SampleManager&) = delete;

    // The data file the default constructor opens, unless a test or a
    // command-line tool has redirected it (see below); empty when none is
    // installed.
    static juce::File getDefaultDataFile();
    // The installed data file, whatever the redirection: the file the built
    // plug-in modules read; empty when none is installed.
    static juce::File getInstalledDataFile();

    // Tests and tools only: makes instances created with the default
    // constructor (the shared instance the processor holds) open this file
    // instead. The plug-in never calls it. An empty File restores the default.
    static void setDefaultDataFileOverride (const juce::File& file);

    // Tools only, before loading starts: the clap groups (RecordingCatalogue
    // group numbers) that loadAll decodes; the others stay silent. A render
    // whose music reaches only some clap types then reads and keeps only
    // those. The plug-in decodes every group: a musician may play any note.
    using GroupSet = std::bitset<RecordingCatalogue::numGroups>;
    void restrictToGroups (GroupSet groups) noexcept { wantedGroups.store (groups.to_ulong()); }

    // Decodes all recordings, the priority sound's first. Returns at once when
    // another run is loading or loading already happened. Runs on a loading
    // thread and never throws.
    void loadAll (int prioritySound);

    // Audio thread: the decoded recording, or nullptr when not (yet) decoded.
    // Never waits for the loading thread (see RecordingTable).
    const juce::AudioBuffer<float>* getSample (int group, int layer, int mic, int take) const noexcept
    {
        return recordings.find (makeKey (group, layer, mic, take));
    }

    static constexpr int makeKey (int group, int layer, int mic, int take) noexcept
    {
        return group * 10000 + layer * 1000 + mic * 100 + take;
    }

    float getProgress() const noexcept
    {
        return loadedCount.load (std::memory_order_relaxed) / static_cast<float> (recordingsToLoad.load());
    }
    int getState() const noexcept { return state.load (std::memory_order_acquire); }

    // True once nothing more will be decoded: the loading run is over, or
    // the data file could not be opened. (A run that met a missing recording
    // is already `failed` but still decoding the rest.)
    bool hasLoadingEnded() const noexcept { return loadingEnded.load (std::memory_order_acquire); }
    // Waits up to timeoutMs for that; true when loading has ended. For hosts
    // that render offline, where waiting for the claps beats exporting silence.
    bool waitUntilLoadingEnds (int timeoutMs) const;
    juce::String getErrorMessage() const;

    // Message thread. The set stays valid while the loading thread notifies:
    // removing waits for a notification in progress, so a listener may be
    // destroyed as soon as removeListener returns (see RealtimeListenerSet).
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void open (const juce::File& dataFile);
    void openFirstOf (const LibraryLocation::Candidates& candidates);
    void decodeAll (int prioritySound);
    void setState (LoadState newState);
    void fail (const juce::String& message);
    void endLoading();

    juce::AudioFormatManager formatManager;
    // Declared before the table: the table's buffers live in the arena.
    RecordingArena arena;
    RecordingTable recordings;
    std::atomic<int> state{notLoaded};
    juce::String errorMessage;
    juce::CriticalSection loadLock;
    mutable juce::CriticalSection errorLock;
    std::atomic<float> loadedCount{0.0f};
    std::atomic<bool> loadingEnded{false};
    std::atomic<unsigned long> wantedGroups{GroupSet().set().to_ulong()};
    std::atomic<int> recordingsToLoad{numRecordings};
    mutable juce::WaitableEvent loadingEndedEvent{true}; // stays signalled
    // The open data file from construction until loading ends; null when
    // it could not be opened.
    std::unique_ptr<LibraryArchive> archive;
    juce::String dataFilePath; // named in messages about the file as a whole
    RealtimeListenerSet<Listener> listeners;
};
