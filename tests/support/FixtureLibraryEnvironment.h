#pragma once

#include "samples/SampleManager.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Points the shared library of every processor in a test program at a
// fixture written from `sample` (see writeFixtureLibrary). Register it before
// the first processor is created:
//   ::testing::AddGlobalTestEnvironment (new FixtureLibraryEnvironment (4800, material));
class FixtureLibraryEnvironment : public ::testing::Environment
{
public:
    FixtureLibraryEnvironment (int framesPerRecording, std::function<float (int, int, int)> sampleValue)
        : frames (framesPerRecording)
        , sample (std::move (sampleValue))
    {
    }

    void SetUp() override
    {
        // Made here, not at static initialisation, where the framework's own
        // globals may not exist yet.
        file = std::make_unique<juce::TemporaryFile> (".bin");
        writeFixtureLibrary (file->getFile(), frames, sample);
        SampleManager::setDefaultDataFileOverride (file->getFile());
    }

    void TearDown() override { SampleManager::setDefaultDataFileOverride (absentLibrary()); }

private:
    int frames;
    std::function<float (int, int, int)> sample;
    std::unique_ptr<juce::TemporaryFile> file;
};
