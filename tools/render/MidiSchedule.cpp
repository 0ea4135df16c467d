#include "MidiSchedule.h"

#include "ground/ClapNotes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The longest music a file may hold. It keeps every sample position and bar
// count far inside 64-bit range, and a damaged file with events days away
// from being rendered for days.
constexpr double maxMusicSeconds = 24.0 * 60.0 * 60.0;

// Time signature denominators are powers of two; 2^6 (a 64th note) is the
// smallest beat a sequencer writes.
constexpr int maxDenominatorPower = 6;

// Seconds per quarter note of a tempo event, or 0 when the event is too short
// to hold its three bytes (the framework reads them without looking).
double secondsPerQuarter (const juce::MidiMessage& m)
{
    if (m.getMetaEventLength() < 3)
        return 0.0;

    const auto* d = m.getMetaEventData();
    return ((d[0] << 16) | (d[1] << 8) | d[2]) / 1000000.0;
}

// Numerator and denominator of a time signature event, or false for one that
// is too short or gives no usable bar. (The framework computes the
// denominator with a shift that is undefined for the large powers a damaged
// file may hold.)
bool readTimeSignature (const juce::MidiMessage& m, int& numerator, int& denominator)
{
    if (m.getMetaEventLength() < 2)
        return false;

    const auto* d = m.getMetaEventData();
    if (d[0] == 0 || d[1] > maxDenominatorPower)
        return false;

    numerator = d[0];
    denominator = 1 << d[1];
    return true;
}
} // namespace

bool MidiSchedule::loadMidiFile (const juce::File& file, double rate, juce::String& error)
{
    if (file.isDirectory())
    {
        error = "MIDI file " + file.getFullPathName() + " is a directory";
        return false;
    }
    juce::FileInputStream in (file);
    if (!in.openedOk())
    {
        error = "cannot open MIDI file " + file.getFullPathName();
        return false;
    }
    if (in.getTotalLength() > maxFileBytes)
    {
        error = "MIDI files larger than " + juce::String (maxFileBytes / (1024 * 1024)) +
                " MiB are not supported: " + file.getFullPathName();
        return false;
    }

    return loadMidi (in, file.getFullPathName(), rate, error);
}

bool MidiSchedule::loadMidi (juce::InputStream& in, const juce::String& name, double rate, juce::String& error)
{
    sampleRate = rate;

    juce::MidiFile midi;
    int format = 0;
    // Only note-ons play: no pairing with note-offs, which costs time growing
    // with the square of the number of unpaired notes.
    if (!midi.readFrom (in, false, &format) || midi.getNumTracks() == 0)
    {
        error = "not a Standard MIDI File: " + name;
        return false;
    }

    if (format == 2)
    {
        error = "MIDI file format 2 is not supported: " + name;
        return false;
    }

    const int ticksPerQuarter = midi.getTimeFormat();
    if (ticksPerQuarter <= 0)
    {
        error = "MIDI files with SMPTE timing are not supported: " + name;
        return false;
    }

    juce::MidiMessageSequence all;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        all.addSequence (*midi.getTrack (t), 0.0);
    all.sort();

    // Tempo map in ticks, then seconds; time signatures at their quarter-note positions.
    tempos.clear();
    signatures.clear();
    tempos.push_back ({0.0, 0.0, 120.0});
    signatures.push_back ({0.0, 4, 4});
    double lastTick = 0.0, lastSeconds = 0.0;

    auto secondsAtTick = [&] (double tick)
    {
        const auto& t = tempos.back();
        return lastSeconds + (tick - lastTick) / ticksPerQuarter * 60.0 / t.bpm;
    };

    for (const auto* holder : all)
    {
        const auto& m = holder->message;
        const double tick = m.getTimeStamp();

        if (m.isTempoMetaEvent())
        {
            const double seconds = secondsAtTick (tick);
            const double quarterSeconds = secondsPerQuarter (m);
            if (quarterSeconds <= 0.0)
                continue;
            if (tick == 0.0)
                tempos.back().bpm = 60.0 / quarterSeconds;
            else
                tempos.push_back ({seconds, tick / ticksPerQuarter, 60.0 / quarterSeconds});
            lastTick = tick;
            lastSeconds = seconds;
        }
        else if (m.isTimeSignatureMetaEvent())
        {
            int n = 4, d = 4;
            if (readTimeSignature (m, n, d))
            {
                if (tick == 0.0)
                    signatures.back() = {0.0, n, d};
                else
                    signatures.push_back ({tick / ticksPerQuarter, n, d});
            }
        }
    }

    // Second pass: now that the tempo map is complete, place the events.
    events.clear();
    musicLength = 0;
    for (const auto* holder : all)
    {
        const auto& m = holder->message;
        if (!(m.isNoteOn() || m.isPitchWheel()))
            continue;

        const double ppq = m.getTimeStamp() / ticksPerQuarter;
        auto segment = std::upper_bound (tempos.begin(), tempos.end(), ppq,
                                         [] (double p, const TempoSegment& s) { return p < s.startPpq; });
        const auto& t = *std::prev (segment);
        const double seconds = t.startSeconds + (ppq - t.startPpq) * 60.0 / t.bpm;
        if (seconds > maxMusicSeconds)
        {
            error = "MIDI files longer than 24 hours are not supported: " + name;
            events.clear();
            musicLength = 0;
            return false;
        }
        const auto sample = static_cast<juce::int64> (std::llround (seconds * sampleRate));
        events.push_back ({sample, m});
        musicLength = std::max (musicLength, sample + 1);
    }

    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.sample < b.sample; });
    return true;
}

MidiSchedule::NoteCount MidiSchedule::countNotes() const
{
    NoteCount count;
    for (const auto& event : events)
    {
        if (!event.message.isNoteOn())
            continue;
        ++count.notes;
        if (const int key = event.message.getNoteNumber(); clapTypeForNote (key) >= 0)
            ++count.playing;
        else if (std::find (count.silentKeys.begin(), count.silentKeys.end(), key) == count.silentKeys.end())
            count.silentKeys.push_back (key);
    }
    std::sort (count.silentKeys.begin(), count.silentKeys.end());
    return count;
}

void MidiSchedule::makeRhythm (int bars, double bpm, int numerator, int denominator, double rate)
{
    sampleRate = rate;
    tempos = {{0.0, 0.0, bpm}};
    signatures = {{0.0, numerator, denominator}};
    events.clear();
    const double quarters = bars * numerator * 4.0 / denominator;
    musicLength = static_cast<juce::int64> (std::ceil (quarters * 60.0 / bpm * sampleRate));
}

double MidiSchedule::ppqAt (double seconds, double& bpm) const
{
    // Times before the start (which a render never asks for) use the first tempo.
    auto segment = std::upper_bound (tempos.begin(), tempos.end(), seconds,
                                     [] (double s, const TempoSegment& t) { return s < t.startSeconds; });
    const auto& t = segment == tempos.begin() ? *segment : *std::prev (segment);
    bpm = t.bpm;
    return t.startPpq + (seconds - t.startSeconds) * t.bpm / 60.0;
}

juce::AudioPlayHead::PositionInfo MidiSchedule::positionAt (juce::int64 sample) const
{
    const double seconds = static_cast<double> (sample) / sampleRate;
    double bpm = 120.0;
    const double ppq = ppqAt (seconds, bpm);

    auto sig = std::upper_bound (signatures.begin(), signatures.end(), ppq,
                                 [] (double p, const SignatureSegment& s) { return p < s.startPpq; });
    const auto& s = sig == signatures.begin() ? *sig : *std::prev (sig);
    const double barLength = s.numerator * 4.0 / s.denominator;
    const double barStart = s.startPpq + std::floor ((ppq - s.startPpq) / barLength) * barLength;

    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature{s.numerator, s.denominator});
    info.setTimeInSamples (sample);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (barStart);
    info.setBarCount (static_cast<juce::int64> (std::floor ((ppq - s.startPpq) / barLength)));
    // The transport stops where the music ends; the tail only lets the claps ring out.
    info.setIsPlaying (sample < musicLength);
    return info;
}
