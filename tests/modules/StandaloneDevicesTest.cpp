// The Standalone offers the device types Linux musicians use: ALSA, and JACK
// (PipeWire's too) for studios that route audio between programs.

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

TEST (StandaloneDevices, AlsaAndJackAreOffered)
{
    juce::AudioDeviceManager devices;
    juce::StringArray types;
    for (const auto* type : devices.getAvailableDeviceTypes())
        types.add (type->getTypeName());

#if JUCE_LINUX
    EXPECT_TRUE (types.contains ("ALSA")) << types.joinIntoString (", ").toStdString();
    EXPECT_TRUE (types.contains ("JACK")) << types.joinIntoString (", ").toStdString();
#else
    EXPECT_FALSE (types.isEmpty());
#endif
}
