// The Standalone offers the device types Linux musicians use: ALSA, and JACK
// (PipeWire's too) for studios that route audio between programs. JACK is
// our own device, with MIDI and reconnection; the framework's JACK type is
// not offered beside it, since its client in the same process would make
// libjack delete ours after a server restart.

#include "formats/standalone/JackAudioDevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

TEST (StandaloneDevices, AlsaAndOurOwnJackAreOffered)
{
    juce::AudioDeviceManager devices;
    juce::StringArray frameworkTypes;
    for (const auto* type : devices.getAvailableDeviceTypes())
        frameworkTypes.add (type->getTypeName());

#if JUCE_LINUX
    EXPECT_TRUE (frameworkTypes.contains ("ALSA")) << frameworkTypes.joinIntoString (", ").toStdString();
    EXPECT_FALSE (frameworkTypes.contains ("JACK")) << "only our own JACK type may talk to the server";
    const auto jack = ostinel::standalone::makeJackDeviceType();
    ASSERT_NE (jack, nullptr);
    EXPECT_EQ (jack->getTypeName(), "JACK") << "saved settings choose the type by this name";
#else
    EXPECT_FALSE (frameworkTypes.isEmpty());
#endif
}
