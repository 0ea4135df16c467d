#include "render/MidiSchedule.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// A format-1 file at 960 ticks per quarter: the given raw events on the first
// track, then one note-on at `noteTick`.
juce::MemoryBlock midiFile (const std::vector<std::vector<juce::uint8>>& rawEvents, double noteTick = 960.0)
{
    juce::MidiMessageSequence track;
    for (const auto& bytes : rawEvents)
        track.addEvent (juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size())), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), noteTick);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

bool load (MidiSchedule& schedule, const juce::MemoryBlock& data, juce::String& error)
{
    juce::MemoryInputStream in (data, false);
    return schedule.loadMidi (in, "test.mid", 48000.0, error);
}
} // namespace

// Damaged tempo and time signature events are skipped: the framework would
// read past a short tempo event and shift by an undefined amount for a huge
// denominator power.
TEST (MidiSchedule, DamagedMetaEventsAreSkipped)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint8> event;
        double bpm;
        int numerator, denominator;
    };
    const Case cases[]{
        {"tempo without bytes", {0xFF, 0x51, 0x00}, 120.0, 4, 4},
        {"tempo with one byte", {0xFF, 0x51, 0x01, 0x07}, 120.0, 4, 4},
        {"denominator 2^35", {0xFF, 0x58, 0x04, 0x03, 35, 24, 8}, 120.0, 4, 4},
        {"numerator 0", {0xFF, 0x58, 0x04, 0x00, 2, 24, 8}, 120.0, 4, 4},
        {"valid 7/64 and 100 bpm", {}, 100.0, 7, 64},
    };

    for (const auto& c : cases)
    {
        std::vector<std::vector<juce::uint8>> events{c.event};
        if (c.event.empty())
            events = {{0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}, {0xFF, 0x58, 0x04, 0x07, 6, 24, 8}};

        MidiSchedule schedule;
        juce::String error;
        ASSERT_TRUE (load (schedule, midiFile (events), error)) << c.name << ": " << error;
        const auto position = schedule.positionAt (0);
        EXPECT_EQ (*position.getBpm(), c.bpm) << c.name;
        EXPECT_EQ (position.getTimeSignature()->numerator, c.numerator) << c.name;
        EXPECT_EQ (position.getTimeSignature()->denominator, c.denominator) << c.name;
        ASSERT_EQ (schedule.getEvents().size(), 1u) << c.name;
    }
}

// A note far in the future (a damaged delta time) would make the render run
// for days and its sample positions overflow: such files are refused.
TEST (MidiSchedule, MusicLongerThanADayIsRefused)
{
    MidiSchedule schedule;
    juce::String error;

    // 23 hours at 120 bpm is accepted, 25 hours is not.
    EXPECT_TRUE (load (schedule, midiFile ({}, 960.0 * 2 * 3600 * 23), error)) << error;
    EXPECT_EQ (schedule.getMusicLength(), juce::int64 (48000) * 3600 * 23 + 1);

    EXPECT_FALSE (load (schedule, midiFile ({}, 960.0 * 2 * 3600 * 25), error));
    EXPECT_EQ (error, "MIDI files longer than 24 hours are not supported: test.mid");
}

// Note-ons that are never switched off, all on one key: the framework's
// pairing of note-ons with note-offs inserts one event per note into the
// middle of the track, which costs time growing with the square of the file
// (a 64 KiB file took seconds). The schedule plays note-ons only and reads
// the file without pairing, in time linear in its size.
TEST (MidiSchedule, ManyUnpairedNotesReadInLinearTime)
{
    // A raw track of running-status note-ons, one tick apart: two bytes each.
    constexpr int notes = 300000;
    juce::MemoryOutputStream track;
    track.writeByte (0x00);
    track.writeByte (static_cast<char> (0x90));
    track.writeByte (60);
    track.writeByte (100);
    for (int i = 1; i < notes; ++i)
    {
        track.writeByte (0x01);
        track.writeByte (60);
        track.writeByte (100);
    }
    for (const int b : {0x00, 0xFF, 0x2F, 0x00})
        track.writeByte (static_cast<char> (b));

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (0);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (960);
    file.write ("MTrk", 4);
    file.writeIntBigEndian (static_cast<int> (track.getDataSize()));
    file << track.getMemoryBlock();

    MidiSchedule schedule;
    juce::String error;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (load (schedule, file.getMemoryBlock(), error)) << error;
    std::cout << "read " << notes << " notes in " << juce::Time::getMillisecondCounterHiRes() - start << " ms\n";
    EXPECT_EQ (schedule.getEvents().size(), static_cast<size_t> (notes));
}
