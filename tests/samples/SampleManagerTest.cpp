/*
 * Tests SampleManager against data files written by writeFixtureLibrary, sometimes with entries
 * left out, replaced or damaged. Each test builds a manager on such a file, runs loadAll with a
 * priority sound, and checks the state, the error message, the progress and the buffers getSample
 * returns. RecordingListener logs every state change and, for each sampleLoaded notification, the
 * key of the recording that appeared, which gives the load order. The threaded tests run loadAll
 * on a second thread while the test thread adds and removes listeners and looks recordings up.
 */
#include "samples/SampleManager.h"
#include "samples/DataFileWriter.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
using RecordingCatalogue::Recording;

// A value per key and channel that survives a float WAV exactly, so a
// recording stored under the wrong key or with swapped channels shows.
float fixtureValue (int key, int channel, int frame)
{
    // Frame 0 yields the key plus 0.25 per channel, so channel 1 of key k reads k + 0.25. Each
    // later frame adds 100000, so a value read from the wrong frame also shows.
    return static_cast<float> (key) + 0.25f * static_cast<float> (channel) + static_cast<float> (frame) * 100000.0f;
}

// Records the notifications and, for each stored recording, which key
// arrived; registered for its lifetime.
class RecordingListener : public SampleManager::Listener
{
public:
    // Registration is tied to the object's lifetime. The tests declare it after the manager, so it
    // is removed before the manager is destroyed.
    explicit RecordingListener (SampleManager& m)
        : manager (m)
    {
        manager.addListener (this);
    }

    ~RecordingListener() override { manager.removeListener (this); }

    void loadStateChanged (int newState) override { states.push_back (newState); }

    void sampleLoaded() override
    {
        // Takes the first recording, in loadOrder (-1) order, that the manager now holds and that
        // is not logged yet. When each notification follows exactly one newly stored recording,
        // that is the one just loaded.
        for (const auto& recording : RecordingCatalogue::loadOrder (-1))
            if (manager.getSample (recording.group, recording.layer, recording.mic, recording.take) != nullptr &&
                std::find (order.begin(), order.end(), recording.key()) == order.end())
            {
                order.push_back (recording.key());
                return;
            }
        // -1 marks a notification after which no new recording could be found, so the size and
        // order checks would fail.
        order.push_back (-1);
    }

    SampleManager& manager;
    std::vector<int> states;
    std::vector<int> order;
};

class SampleManagerTest : public ::testing::Test
{
protected:
    // The data file sits inside the temporary file's path, which the tests use as a folder.
    juce::File dataFile() { return folder.getFile().getChildFile ("OSLData.bin"); }

    void writeLibrary (int frames, const juce::StringArray& omit = {},
                       const std::map<juce::String, juce::MemoryBlock>& replace = {})
    {
        // With the defaults nothing is omitted or replaced, so all 714 recordings are written.
        writeFixtureLibrary (dataFile(), frames, fixtureValue, omit, replace);
    }

    juce::TemporaryFile folder;
};
} // namespace

TEST_F (SampleManagerTest, MissingFileOrFolderFailsAtOnce)
{
    // The first path is a data file that was never written; the second is the folder itself. A
    // directory is reported as a missing file too.
    for (const auto& path : {dataFile(), folder.getFile()})
    {
        // Makes sure the folder exists, so the second round tests an existing directory rather
        // than an absent path.
        ASSERT_TRUE (folder.getFile().createDirectory() || !path.isDirectory());
        SampleManager manager (path);
        EXPECT_EQ (manager.getState(), SampleManager::failed);
        EXPECT_EQ (manager.getErrorMessage(), "Missing file:\n" + path.getFullPathName() + "\nPlease reinstall.");

        // The listener joins after construction. A manager that failed in its constructor must
        // emit no state change when loadAll is called.
        RecordingListener listener (manager);
        manager.loadAll (0);
        EXPECT_TRUE (listener.states.empty());
    }
}

// The per-user library wins over the one installed for everybody; a damaged
// per-user file is reported, not passed over; with neither, the message says
// where the manager looked.
TEST_F (SampleManagerTest, PerUserLibraryComesFirst)
{
    const auto user = folder.getFile().getChildFile ("user/OSLData.bin");
    const auto system = folder.getFile().getChildFile ("system/OSLData.bin");
    ASSERT_TRUE (user.getParentDirectory().createDirectory() && system.getParentDirectory().createDirectory());
    writeFixtureLibrary (system, 3, fixtureValue);

    // A fresh manager on each call makes the choice between the candidates again against the files
    // as they are now.
    const auto framesOfFirstRecording = [&]
    {
        SampleManager manager (LibraryLocation::Candidates{user, system});
        manager.loadAll (0);
        const auto* sample = manager.getSample (0, 1, 0, 1);
        // Loaded buffers carry four frames beyond the recording, so subtracting 4 recovers the
        // fixture's frame count. A missing recording reports 0.
        return std::pair (sample == nullptr ? 0 : sample->getNumSamples() - 4, manager.getErrorMessage());
    };

    // Only the system library exists here, with 3 frames per recording.
    EXPECT_EQ (framesOfFirstRecording(), std::pair (3, juce::String()));
    writeFixtureLibrary (user, 5, fixtureValue);
    EXPECT_EQ (framesOfFirstRecording(), std::pair (5, juce::String()));
    ASSERT_TRUE (user.replaceWithText ("damaged"));
    EXPECT_EQ (framesOfFirstRecording(),
               std::pair (0, "Data file is corrupt:\n" + user.getFullPathName() + "\nPlease reinstall."));

    ASSERT_TRUE (user.deleteFile() && system.deleteFile());
    // With neither candidate present, the manager fails in its constructor before any loadAll, and
    // loading already counts as ended.
    SampleManager none (LibraryLocation::Candidates{user, system});
    EXPECT_EQ (none.getState(), SampleManager::failed);
    EXPECT_TRUE (none.hasLoadingEnded());
    EXPECT_EQ (none.getErrorMessage(), "No clap library found in\n" + user.getFullPathName() + "\nor " +
                                           system.getFullPathName() + "\nInstall the package or run install.sh");
}

TEST_F (SampleManagerTest, CompleteLibraryLoadsEveryRecordingOnce)
{
    // One frame per recording keeps the file small; each buffer then holds 1 + 4 = 5 frames.
    writeLibrary (1);
    SampleManager manager (dataFile());
    RecordingListener listener (manager);

    EXPECT_EQ (manager.getState(), SampleManager::notLoaded);
    EXPECT_EQ (manager.getProgress(), 0.0f);

    manager.loadAll (2);

    EXPECT_EQ (manager.getState(), SampleManager::loaded);
    EXPECT_EQ (manager.getErrorMessage(), "");
    EXPECT_EQ (manager.getProgress(), 1.0f);
    EXPECT_EQ (listener.states, (std::vector<int>{SampleManager::loading, SampleManager::loaded}));
    ASSERT_EQ (listener.order.size(), 714u);

    for (const auto& recording : RecordingCatalogue::loadOrder (-1))
    {
        const auto* buffer = manager.getSample (recording.group, recording.layer, recording.mic, recording.take);
        ASSERT_NE (buffer, nullptr) << recording.entryName();
        ASSERT_EQ (buffer->getNumChannels(), recording.numChannels()) << recording.entryName();
        // The one fixture frame plus the four trailing frames.
        ASSERT_EQ (buffer->getNumSamples(), 5) << recording.entryName();

        for (int channel = 0; channel < buffer->getNumChannels(); ++channel)
        {
            // Frame 0 must hold this recording's own value. The trailing frames must be zero.
            EXPECT_EQ (buffer->getSample (channel, 0), fixtureValue (recording.key(), channel, 0))
                << recording.entryName();
            for (int frame = 1; frame < 5; ++frame)
                EXPECT_EQ (buffer->getSample (channel, frame), 0.0f) << recording.entryName();
        }
    }

    // Load order with priority sound 2: Soft first, take by take with the
    // mics innermost, then the echo chamber, then Basic, Bright and Snap.
    const auto key = [] (int g, int l, int m, int t) { return SampleManager::makeKey (g, l, m, t); };
    // The first four keys are take 1 with mics 0, 1 and 2, then take 2 with mic 0, which shows the
    // mics are innermost.
    EXPECT_EQ (std::vector<int> (listener.order.begin(), listener.order.begin() + 4),
               (std::vector<int>{key (2, 1, 0, 1), key (2, 1, 1, 1), key (2, 1, 2, 1), key (2, 1, 0, 2)}));

    std::vector<int> groupOrder;
    // Collapses consecutive keys of one group (key / 10000, as the test reads keys) into one
    // entry. A group loaded in two separate runs would appear twice and fail the check.
    for (const auto k : listener.order)
        if (groupOrder.empty() || groupOrder.back() != k / 10000)
            groupOrder.push_back (k / 10000);
    EXPECT_EQ (groupOrder, (std::vector<int>{2, 4, 0, 1, 3}));

    // A second run finds the library loaded and does nothing.
    listener.states.clear();
    listener.order.clear();
    // A different priority, which must not start a second load either.
    manager.loadAll (0);
    EXPECT_TRUE (listener.states.empty());
    EXPECT_TRUE (listener.order.empty());
    EXPECT_EQ (manager.getState(), SampleManager::loaded);
}

#if JUCE_LINUX
// A file that reads differently from its size on disk (proc files report 0).
TEST_F (SampleManagerTest, ShortReadIsReportedAsUnreadable)
{
    SampleManager manager (juce::File ("/proc/self/status"));
    EXPECT_EQ (manager.getState(), SampleManager::failed);
    EXPECT_EQ (manager.getErrorMessage(), "Unable to load data file:\n/proc/self/status\nPlease reinstall.");
}
#endif

TEST_F (SampleManagerTest, ArchiveWithoutEntriesIsCorrupt)
{
    // Three files without usable entries: an archive written with no entries, text that is not an
    // archive, and a zero-length file.
    const std::function<void()> writers[]{
        [this] { ASSERT_TRUE (DataFileWriter().writeTo (dataFile()).wasOk()); },
        [this] { ASSERT_TRUE (dataFile().replaceWithText (juce::String::repeatedString ("not an archive ", 1000))); },
        [this] { ASSERT_TRUE (dataFile().replaceWithText ({})); }, // an empty file
    };

    for (const auto& write : writers)
    {
        write();
        SampleManager manager (dataFile());
        RecordingListener listener (manager);

        manager.loadAll (0);

        EXPECT_EQ (manager.getState(), SampleManager::failed);
        EXPECT_EQ (manager.getErrorMessage(),
                   "Data file is corrupt:\n" + dataFile().getFullPathName() + "\nPlease reinstall.");
        EXPECT_EQ (listener.states, (std::vector<int>{SampleManager::loading, SampleManager::failed}));
        EXPECT_TRUE (listener.order.empty());
        // No recording was stored, so the progress stays at 0 even though loading ended.
        EXPECT_EQ (manager.getProgress(), 0.0f);
    }
}

TEST_F (SampleManagerTest, MissingRecordingFailsButLoadsTheRest)
{
    // The omitted entry is the recording getSample (3, 3, 2, 7) looks up, as the checks below
    // show.
    writeLibrary (3, {"Sn_V3_A_7.wav"});
    SampleManager manager (dataFile());
    RecordingListener listener (manager);

    manager.loadAll (0);

    EXPECT_EQ (manager.getState(), SampleManager::failed);
    EXPECT_EQ (manager.getErrorMessage(), "Missing sample Sn_V3_A_7.wav");
    // Loading goes on past the missing entry, and the other 713 recordings are stored and
    // notified.
    EXPECT_EQ (listener.order.size(), 713u);
    EXPECT_EQ (listener.states, (std::vector<int>{SampleManager::loading, SampleManager::failed}));
    EXPECT_EQ (manager.getSample (3, 3, 2, 7), nullptr);
    EXPECT_NE (manager.getSample (3, 3, 2, 8), nullptr);
    // Progress is stored recordings over all 714, giving 713 / 714 here.
    EXPECT_FLOAT_EQ (manager.getProgress(), 713.0f / 714.0f);
}

// 64 bytes flipped inside a recording's samples keep its sizes and its WAV
// header; only the archive's checksum tells, and the recording must not play.
TEST_F (SampleManagerTest, DamagedRecordingIsNamedAndSilentWhileTheRestPlays)
{
    // 300-frame recordings are large enough that the 64 damaged bytes, centred by damageEntryData,
    // lie inside the samples and away from the WAV header.
    writeLibrary (300);
    damageEntryData (dataFile(), "Cl_V4_A_2.wav", 64);
    SampleManager manager (dataFile());
    manager.loadAll (1);

    EXPECT_EQ (manager.getState(), SampleManager::failed);
    EXPECT_EQ (manager.getErrorMessage(), "Damaged sample Cl_V4_A_2.wav");
    EXPECT_EQ (manager.getSample (1, 4, 2, 2), nullptr);
    const auto* neighbour = manager.getSample (1, 4, 2, 3);
    ASSERT_NE (neighbour, nullptr);
    // Channel 1, frame 299 is the last sample of the neighbouring take, so that take was read in
    // full.
    EXPECT_EQ (neighbour->getSample (1, 299), fixtureValue (SampleManager::makeKey (1, 4, 2, 3), 1, 299));
    EXPECT_FLOAT_EQ (manager.getProgress(), 713.0f / 714.0f);
}

TEST_F (SampleManagerTest, LaterFailureReplacesTheMessage)
{
    // With priority 0 the Basic recordings come first, the Snap ones last.
    writeLibrary (1, {"Sn_V5_E_13.wav", "Ba_V1_R_1.wav"});
    SampleManager manager (dataFile());
    manager.loadAll (0);
    // Both recordings are missing, and the message names the Snap one, which loads last. Each
    // failure therefore overwrites the message rather than keeping the first.
    EXPECT_EQ (manager.getErrorMessage(), "Missing sample Sn_V5_E_13.wav");
    EXPECT_EQ (manager.getSample (0, 1, 0, 1), nullptr);
}

TEST_F (SampleManagerTest, PriorityOutsideTheClapTypesLoadsEachRecordingOnce)
{
    writeLibrary (1);

    // Priorities below and above the 0 to 3 the other tests use. Each must still load all 714
    // recordings once, starting with group 4.
    for (const int priority : {-1, 4, 7})
    {
        SampleManager manager (dataFile());
        RecordingListener listener (manager);
        manager.loadAll (priority);

        EXPECT_EQ (manager.getState(), SampleManager::loaded) << priority;
        EXPECT_EQ (manager.getProgress(), 1.0f) << priority;
        EXPECT_EQ (listener.order.size(), 714u) << priority;
        EXPECT_EQ (listener.order.front() / 10000, 4) << priority;
    }
}

namespace
{
// A canonical 44-byte WAV header followed by dataBytes bytes of silence; the
// header fields can state anything.
juce::MemoryBlock rawWav (int channels, int bitsPerSample, juce::uint32 claimedDataBytes, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    // For example, 2 channels of 16 bits give 4 bytes per frame.
    const auto bytesPerFrame = channels * bitsPerSample / 8;
    out.write ("RIFF", 4);
    // RIFF size: the 36 header bytes after this field plus the data bytes actually written.
    out.writeInt (static_cast<int> (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // Format tag 1 is integer PCM, followed by the channel count and the 96000 sample rate.
    out.writeShort (1);
    out.writeShort (static_cast<short> (channels));
    out.writeInt (96000);
    // Byte rate and block align, derived from the stated channels and bits.
    out.writeInt (96000 * bytesPerFrame);
    out.writeShort (static_cast<short> (bytesPerFrame));
    out.writeShort (static_cast<short> (bitsPerSample));
    out.write ("data", 4);
    // The data chunk's stated size, which may differ from the dataBytes actually appended.
    out.writeInt (static_cast<int> (claimedDataBytes));
    // 8-bit PCM is unsigned with 128 as silence; wider PCM is signed with 0 as silence.
    out.writeRepeatedByte (bitsPerSample == 8 ? 128 : 0, dataBytes);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (SampleManagerTest, DamagedEntriesCountAsMissingRecordings)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock wav;
    };

    // At the 96000 rate rawWav writes, 60 s is 5,760,000 frames; in 8-bit mono that is also the
    // byte count.
    constexpr juce::uint32 sixtySeconds = 60 * 96000;
    // The header claims 0xfffffff0 bytes but holds 300. Then 8-bit mono one frame over 60 s, and
    // zero channels. 2000 channels of 32 bits make 8000 bytes per frame, so 80000 bytes are 10
    // frames. 16-bit stereo claims 4000 bytes but holds 3998. The last entry begins with RIFX
    // instead of RIFF.
    const Case cases[]{
        {"header claims gigabytes", rawWav (1, 24, 0xfffffff0u, 300)},
        {"more than 60 s of real data", rawWav (1, 8, sixtySeconds + 1, sixtySeconds + 1)},
        {"zero channels", rawWav (0, 16, 400, 400)},
        {"more channels than a frame buffer holds", rawWav (2000, 32, 8000 * 10, 8000 * 10)},
        {"data cut short", rawWav (2, 16, 4000, 3998)},
        {"not a WAV", juce::MemoryBlock ("RIFX nonsense", 13)},
    };

    for (const auto& c : cases)
    {
        // Each case rewrites the whole library with only this entry replaced. It is the recording
        // getSample (1, 2, 2, 3) looks up.
        writeLibrary (2, {}, {{"Cl_V2_A_3.wav", c.wav}});
        SampleManager manager (dataFile());
        manager.loadAll (1);

        // An entry that cannot be read as a usable WAV is reported as missing, not as damaged, and
        // the rest still loads.
        EXPECT_EQ (manager.getState(), SampleManager::failed) << c.what;
        EXPECT_EQ (manager.getErrorMessage(), "Missing sample Cl_V2_A_3.wav") << c.what;
        EXPECT_EQ (manager.getSample (1, 2, 2, 3), nullptr) << c.what;
        EXPECT_FLOAT_EQ (manager.getProgress(), 713.0f / 714.0f) << c.what;
    }

    // Exactly 60 s is still a recording.
    writeLibrary (1, {}, {{"Cl_V2_A_3.wav", rawWav (1, 8, sixtySeconds, sixtySeconds)}});
    SampleManager manager (dataFile());
    manager.loadAll (1);
    EXPECT_EQ (manager.getState(), SampleManager::loaded);
    ASSERT_NE (manager.getSample (1, 2, 2, 3), nullptr);
    // The 60-second recording plus the four trailing frames.
    EXPECT_EQ (manager.getSample (1, 2, 2, 3)->getNumSamples(), static_cast<int> (sixtySeconds) + 4);
}

namespace
{
// Counts callbacks that arrive while it is not registered.
class CheckedListener : public SampleManager::Listener
{
public:
    void loadStateChanged (int) override { check(); }
    void sampleLoaded() override { check(); }

    void check()
    {
        // Atomic because the loading thread reads registered inside the callbacks while the test
        // thread changes it.
        if (!registered.load())
            ++lateCalls;
    }

    std::atomic<bool> registered{false};
    std::atomic<int> lateCalls{0};
};
} // namespace

TEST_F (SampleManagerTest, ListenersAndLookupsDuringLoading)
{
    writeLibrary (64);
    SampleManager manager (dataFile());

    // The test thread acts as both editor and audio thread while loadAll (3) runs on its own
    // thread.
    std::thread loader ([&manager] { manager.loadAll (3); });

    const auto recordings = RecordingCatalogue::loadOrder (-1);
    int incomplete = 0;
    int lateCalls = 0;

    // Stops once the manager reports loaded, or after a million rounds.
    for (size_t i = 0; manager.getState() != SampleManager::loaded && i < 1000000; ++i)
    {
        // An editor opening and closing while the loading thread notifies.
        CheckedListener listener;
        // Set before addListener and cleared only after removeListener returns. Any callback
        // counted here therefore arrived after removal, when the stack object is about to be
        // destroyed.
        listener.registered = true;
        manager.addListener (&listener);
        std::this_thread::yield();
        manager.removeListener (&listener);
        listener.registered = false;
        lateCalls += listener.lateCalls;

        // The audio thread only ever sees complete recordings.
        const auto& r = recordings[i % recordings.size()];
        // Frame 63 of the last channel is the final sample of a 64-frame recording. A buffer
        // visible before it was fully filled would not match.
        if (const auto* buffer = manager.getSample (r.group, r.layer, r.mic, r.take))
            if (buffer->getSample (buffer->getNumChannels() - 1, 63) !=
                fixtureValue (r.key(), buffer->getNumChannels() - 1, 63))
                ++incomplete;
    }

    loader.join();
    EXPECT_EQ (manager.getState(), SampleManager::loaded);
    EXPECT_EQ (incomplete, 0);
    EXPECT_EQ (lateCalls, 0);
}

TEST (RecordingSlots, EveryRecordingHasItsOwnSlotAndNothingElseHasOne)
{
    // Slot owner by index; -1 means the slot is still free.
    std::vector<int> owners (SampleManager::numRecordings, -1);
    for (const auto& r : RecordingCatalogue::loadOrder (-1))
    {
        const int slot = RecordingCatalogue::slotOf (r.key());
        ASSERT_TRUE (juce::isPositiveAndBelow (slot, SampleManager::numRecordings)) << r.entryName();
        EXPECT_EQ (owners[static_cast<size_t> (slot)], -1) << r.entryName() << " shares a slot";
        owners[static_cast<size_t> (slot)] = r.key();
    }

    const auto key = [] (int g, int l, int m, int t) { return SampleManager::makeKey (g, l, m, t); };
    // Negative, zero, out-of-range values and combinations the catalogue does not list must all
    // map to no slot.
    for (const int notARecording :
         {-1, 0, key (0, 0, 0, 1), key (0, 6, 0, 1), key (0, 1, 3, 1), key (0, 1, 0, 14), key (3, 4, 0, 1),
          key (3, 1, 0, 1), key (4, 1, 2, 1), key (4, 1, 3, 6), key (5, 1, 0, 1), key (9, 9, 9, 99)})
        EXPECT_EQ (RecordingCatalogue::slotOf (notARecording), -1) << notARecording;
}

// The audio thread looks recordings up while the loading thread is busy: a
// lookup must never wait for it. The loading thread is held inside its first
// notification, right after storing a recording, for as long as the test says.
TEST_F (SampleManagerTest, LookupsReturnAtOnceWhileTheLoadingThreadIsHeld)
{
    writeLibrary (8);
    SampleManager manager (dataFile());

    struct HeldLoader : SampleManager::Listener
    {
        // holding tells the test the loader has paused; release lets it go on. The shared_future
        // lets the loader thread wait on it.
        std::promise<void> holding, release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> first{true};
        void loadStateChanged (int) override {}
        void sampleLoaded() override
        {
            // exchange makes only the first notification block, so the rest of the load runs
            // freely once released.
            if (first.exchange (false))
            {
                holding.set_value();
                released.wait();
            }
        }
    } held;

    manager.addListener (&held);
    std::thread loader ([&manager] { manager.loadAll (1); });
    // Waits up to 20 s for the loader to reach its first notification.
    ASSERT_EQ (held.holding.get_future().wait_for (std::chrono::seconds (20)), std::future_status::ready);

    // What another thread sees meanwhile: the first recording of Bright,
    // complete, and nothing else yet.
    auto lookups = std::async (std::launch::async,
                               [&manager]
                               {
                                   int found = 0;
                                   bool firstIsComplete = false;
                                   for (const auto& r : RecordingCatalogue::loadOrder (-1))
                                       if (const auto* b = manager.getSample (r.group, r.layer, r.mic, r.take))
                                       {
                                           ++found;
                                           // Reassigned on each hit; with found expected to be 1,
                                           // it describes that single recording. Frame 7 is the
                                           // last of 8.
                                           firstIsComplete = r.key() == SampleManager::makeKey (1, 1, 0, 1) &&
                                                             b->getSample (0, 7) == fixtureValue (r.key(), 0, 7);
                                       }
                                   return std::pair (found, firstIsComplete);
                               });

    // A lookup that waited on the paused loader would leave the future unready past the 10 s
    // bound.
    const bool returned = lookups.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    // Released before any assertion, so the loader thread finishes and join returns even when the
    // lookups failed.
    held.release.set_value();
    loader.join();
    manager.removeListener (&held);

    ASSERT_TRUE (returned) << "a lookup waited for the loading thread";
    EXPECT_EQ (lookups.get(), std::pair (1, true));
    EXPECT_EQ (manager.getState(), SampleManager::loaded);
    // A recording late in the order is present once loading completes.
    EXPECT_NE (manager.getSample (3, 5, 3, 13), nullptr);
}
