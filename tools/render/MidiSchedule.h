#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The musical timeline of a render: events at sample positions and the tempo
// map a host's play head reports while the render runs.
class MidiSchedule
{
public:
    struct Event
    {
        juce::int64 sample = 0;
        juce::MidiMessage message;
    };

    // Reads a Standard MIDI File (format 0 or 1, tempo map honoured). Keeps
    // note-ons and pitch-wheel events. Returns false with a message on failure.
    bool loadMidiFile (const juce::File& file, double sampleRate, juce::String& error);
    // The largest MIDI file read: a day of sixteenth notes at 300 bpm is a
    // few megabytes, and every event read costs tens of bytes of memory.
    static constexpr juce::int64 maxFileBytes = 32 * 1024 * 1024;
    // The same from a stream; `name` identifies the source in messages.
    bool loadMidi (juce::InputStream& in, const juce::String& name, double sampleRate, juce::String& error);

    // No events: the transport runs for the given bars so the auto-rhythm plays.
    void makeRhythm (int bars, double bpm, int numerator, int denominator, double sampleRate);

    const std::vector<Event>& getEvents() const noexcept { return events; }

    // The schedule's notes: how many there are, how many play a clap (C, D,
    // E or F in any octave), and the keys of the others, each once, in order.
    struct NoteCount
    {
        int notes = 0;
        int playing = 0;
        std::vector<int> silentKeys;
    };
    NoteCount countNotes() const;

    // Where the music ends (the last event, or the last bar of a rhythm render).
    juce::int64 getMusicLength() const noexcept { return musicLength; }

    // What the play head reports for a block starting at this sample.
    juce::AudioPlayHead::PositionInfo positionAt (juce::int64 sample) const;

private:
    struct TempoSegment
    {
        double startSeconds = 0, startPpq = 0, bpm = 120;
    };

    struct SignatureSegment
    {
        double startPpq = 0;
        int numerator = 4, denominator = 4;
    };

    double ppqAt (double seconds, double& bpm) const;

    double sampleRate = 48000.0;
    std::vector<TempoSegment> tempos{TempoSegment{}};
    std::vector<SignatureSegment> signatures{SignatureSegment{}};
    std::vector<Event> events;
    juce::int64 musicLength = 0;
};
