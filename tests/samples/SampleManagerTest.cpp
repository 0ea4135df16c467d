#include "samples/SampleManager.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using RecordingCatalogue::Recording;

// A value per key and channel that survives a float WAV exactly, so a
// recording stored under the wrong key or with swapped channels shows.
float fixtureValue (int key, int channel, int frame)
{
    return static_cast<float> (key) + 0.25f * static_cast<float> (channel) + static_cast<float> (frame) * 100000.0f;
}

// Records the notifications and, for each stored recording, which key arrived.
class RecordingListener : public SampleManager::Listener
{
public:
    explicit RecordingListener (SampleManager& m)
        : manager (m)
    {
    }

    void loadStateChanged (int newState) override { states.push_back (newState); }

    void sampleLoaded() override
    {
        for (const auto& recording : RecordingCatalogue::loadOrder (-1))
            if (manager.getSample (recording.group, recording.layer, recording.mic, recording.take) != nullptr &&
                std::find (order.begin(), order.end(), recording.key()) == order.end())
            {
                order.push_back (recording.key());
                return;
            }
        order.push_back (-1);
    }

    SampleManager& manager;
    std::vector<int> states;
    std::vector<int> order;
};

class SampleManagerTest : public ::testing::Test
{
protected:
    juce::File dataFile() { return folder.getFile().getChildFile ("OSLData.bin"); }

    void writeLibrary (int frames, const juce::StringArray& omit = {},
                       const std::map<juce::String, juce::MemoryBlock>& replace = {})
    {
        writeFixtureLibrary (dataFile(), frames, fixtureValue, omit, replace);
    }

    juce::TemporaryFile folder;
};
} // namespace

TEST_F (SampleManagerTest, MissingFileOrFolderFailsAtOnce)
{
    for (const auto& path : {dataFile(), folder.getFile()})
    {
        ASSERT_TRUE (folder.getFile().createDirectory() || !path.isDirectory());
        SampleManager manager (path);
        EXPECT_EQ (manager.getState(), SampleManager::failed);
        EXPECT_EQ (manager.getErrorMessage(), "Missing file:\n" + path.getFullPathName() + "\nPlease reinstall.");

        RecordingListener listener (manager);
        manager.addListener (&listener);
        manager.loadAll (0);
        EXPECT_TRUE (listener.states.empty());
        manager.removeListener (&listener);
    }
}

TEST_F (SampleManagerTest, CompleteLibraryLoadsEveryRecordingOnce)
{
    writeLibrary (1);
    SampleManager manager (dataFile());
    RecordingListener listener (manager);
    manager.addListener (&listener);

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
        ASSERT_EQ (buffer->getNumSamples(), 5) << recording.entryName();

        for (int channel = 0; channel < buffer->getNumChannels(); ++channel)
        {
            EXPECT_EQ (buffer->getSample (channel, 0), fixtureValue (recording.key(), channel, 0))
                << recording.entryName();
            for (int frame = 1; frame < 5; ++frame)
                EXPECT_EQ (buffer->getSample (channel, frame), 0.0f) << recording.entryName();
        }
    }

    // Load order with priority sound 2: Soft first, take by take with the
    // mics innermost, then the echo chamber, then Basic, Bright and Snap.
    const auto key = [] (int g, int l, int m, int t) { return SampleManager::makeKey (g, l, m, t); };
    EXPECT_EQ (std::vector<int> (listener.order.begin(), listener.order.begin() + 4),
               (std::vector<int>{key (2, 1, 0, 1), key (2, 1, 1, 1), key (2, 1, 2, 1), key (2, 1, 0, 2)}));

    std::vector<int> groupOrder;
    for (const auto k : listener.order)
        if (groupOrder.empty() || groupOrder.back() != k / 10000)
            groupOrder.push_back (k / 10000);
    EXPECT_EQ (groupOrder, (std::vector<int>{2, 4, 0, 1, 3}));

    // A second run finds the library loaded and does nothing.
    listener.states.clear();
    listener.order.clear();
    manager.loadAll (0);
    EXPECT_TRUE (listener.states.empty());
    EXPECT_TRUE (listener.order.empty());
    EXPECT_EQ (manager.getState(), SampleManager::loaded);

    manager.removeListener (&listener);
}
