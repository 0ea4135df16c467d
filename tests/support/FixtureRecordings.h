#pragma once

#include "samples/SampleManager.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

#include <memory>

// A small library of constant recordings for the engine tests: the level
// tells the group, microphone and channel apart, so a test can see which
// recording reached which path.
namespace FixtureRecordings
{
// 50 ms at 96 kHz.
inline constexpr int frames = 4800;

inline float level (int group, int mic, int channel)
{
    return 0.1f * static_cast<float> (mic + 1) + 0.05f * static_cast<float> (channel) +
           0.01f * static_cast<float> (group);
}

// Writes the library (without the omitted entries) into a temporary file
// that lives as long as the returned object.
inline std::unique_ptr<juce::TemporaryFile> write (const juce::StringArray& omit = {})
{
    auto file = std::make_unique<juce::TemporaryFile> (".bin");
    writeFixtureLibrary (
        file->getFile(), frames,
        [] (int key, int channel, int) { return level (key / 10000, (key / 100) % 10, channel); }, omit);
    return file;
}

// A loaded sample library read from such a file.
inline std::unique_ptr<SampleManager> load (const juce::File& file)
{
    auto manager = std::make_unique<SampleManager> (file);
    manager->loadAll (0);
    return manager;
}
} // namespace FixtureRecordings

namespace FixtureRecordings
{
// One complete library per test program, written and loaded on first use.
inline SampleManager& shared()
{
    static const auto file = write();
    static const auto manager = load (file->getFile());
    return *manager;
}
} // namespace FixtureRecordings

namespace FixtureRecordings
{
// Points the shared library of every processor in a test program at a
// complete fixture. Register it before the first processor is created:
//   ::testing::AddGlobalTestEnvironment (new FixtureRecordings::DefaultLibrary);
class DefaultLibrary : public ::testing::Environment
{
public:
    void SetUp() override
    {
        file = write();
        SampleManager::setDefaultDataFileOverride (file->getFile());
    }

    void TearDown() override { SampleManager::setDefaultDataFileOverride (absentLibrary()); }

private:
    std::unique_ptr<juce::TemporaryFile> file;
};
} // namespace FixtureRecordings
