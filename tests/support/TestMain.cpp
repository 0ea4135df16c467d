#include "FixtureLibrary.h"
#include "samples/SampleManager.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    SampleManager::setDefaultDataFileOverride (absentLibrary());
    // The user's data folder (user presets, a per-user library) is a fresh
    // temporary one: no test reads or writes the home folder's.
    const juce::TemporaryFile dataHome ("data-home");
    dataHome.getFile().createDirectory();
#if JUCE_WINDOWS
    // Windows' folder (%APPDATA%) follows no variable: the Windows test
    // programs run under a Wine prefix of their own instead.
#else
    ::setenv ("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);
#endif
    // Damaged inputs are logged; tests feed hundreds of them on purpose.
    struct : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } quiet;
    juce::Logger::setCurrentLogger (&quiet);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    dataHome.getFile().deleteRecursively();
    return result;
}
