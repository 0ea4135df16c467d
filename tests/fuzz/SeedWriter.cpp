// Writes the seed corpora of the fuzz targets into tests/fuzz/<target>/:
//   fuzz_seed_writer <path to tests/fuzz>
// The seeds are committed; rerun this only to change them.

#include "plugin/OstinelProcessor.h"
#include "prefs/PreferencesFile.h"
#include "samples/DataFileWriter.h"
#include "samples/RecordingCatalogue.h"
#include "samples/Scrambling.h"
#include "samples/WavEncoding.h"

#include <iostream>

namespace
{
// Each channel gets the same sine, 0.5 * sin(0.3 * (i + ch)), shifted by one frame per channel, so
// stereo entries have two channels that differ (channel 0 starts at 0, channel 1 at about 0.148);
// encodeWav then stores it at the given bit depth.
juce::MemoryBlock wav (int channels, int frames, int bits)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, 0.5f * std::sin (0.3f * static_cast<float> (i + ch)));
    return encodeWav (audio, bits);
}

// An archive as the data file fuzzer takes it: written by the library writer,
// then unscrambled.
juce::MemoryBlock archive (const DataFileWriter& writer)
{
    // The temporary file is removed when it goes out of scope; a failed write throws, and since
    // main catches nothing, the run stops rather than leaving a partial corpus.
    const juce::TemporaryFile temp;
    if (const auto result = writer.writeTo (temp.getFile()); result.failed())
        throw std::runtime_error (result.getErrorMessage().toStdString());
    juce::MemoryBlock data;
    temp.getFile().loadFileAsData (data);
    // The data file fuzzer applies this same call to each input before writing it, so the seed is
    // stored in the form that call turns back into the writer's bytes.
    Scrambling::apply (data.getData(), data.getSize());
    return data;
}

void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    // Creating the folder first lets each target's corpus folder be made on its first seed;
    // rerunning overwrites seeds of the same name.
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (data, size);
}

void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& block)
{
    write (folder, name, block.getData(), block.getSize());
}

void dataFileSeeds (const juce::File& folder)
{
    // A few entries of every kind the library holds: mono and stereo, 16-bit,
    // 24-bit and float, stored and deflated, plus an entry that is not a WAV.
    for (const int level : {0, 6})
    {
        // Level 0 gives the "few-stored" seed and 6 the "few-deflated" one, so both entry kinds
        // that the checksum refresh tells apart reach the fuzzer.
        DataFileWriter writer (level);
        writer.addEntry ("Ba_V1_R_1.wav", wav (1, 12, 32));
        writer.addEntry ("Ba_V1_C_1.wav", wav (1, 12, 16));
        writer.addEntry ("Ba_V1_A_1.wav", wav (2, 9, 24));
        writer.addEntry ("Ec_V1_E_1.wav", wav (2, 7, 16));
        // A one-frame recording gives the decoder the shortest audio there is to pad.
        writer.addEntry ("Sn_V3_E_1.wav", wav (2, 1, 32));
        writer.addEntry ("readme.txt", juce::MemoryBlock ("not a recording", 15));
        write (folder, level == 0 ? "few-stored" : "few-deflated", archive (writer));
    }

    // The whole library with one frame per recording: the path that ends loaded.
    DataFileWriter complete;
    // Each catalogued recording gets its own channel count but only one 16-bit frame, which keeps
    // a complete library seed small.
    for (const auto& recording : RecordingCatalogue::loadOrder (0))
        complete.addEntry (recording.entryName(), wav (recording.numChannels(), 1, 16));
    write (folder, "complete-one-frame", archive (complete));

    // A writer with no entries still yields a well-formed archive.
    write (folder, "no-entries", archive (DataFileWriter()));
}

juce::MemoryBlock stateOf (OstinelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Builds a state block by hand, so XML the processor never writes can be seeded: magic, UTF-8 byte
// count, the bytes, then a zero byte outside the count; "<a/>" gives 4 + 4 + 4 + 1 = 13 bytes.
juce::MemoryBlock stateBlock (const juce::String& xml)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (OstinelProcessor::stateMagic));
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()));
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

void stateSeeds (const juce::File& folder)
{
    OstinelProcessor p;
    write (folder, "default", stateOf (p));

    // A fixed seed makes reruns write the same "all-changed" state.
    juce::Random random (42);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (random.nextFloat());
    write (folder, "all-changed", stateOf (p));

    // One parameter lacks a value; the next seed changes the tag's case and adds an unknown id, a
    // negative value and a foreign element.
    write (folder, "some-params",
           stateBlock ("<KV-7><PARAM id=\"clappers\" value=\"7\"/>"
                       "<PARAM id=\"step_1_15\" value=\"3\"/><PARAM id=\"pitch\"/></KV-7>"));
    write (folder, "other-case-unknown-id",
           stateBlock ("<kv-7><PARAM id=\"future\" value=\"1\"/>"
                       "<PARAM id=\"pan\" value=\"-0.5\"/><EXTRA a=\"b\"/></kv-7>"));
}

void preferencesSeeds (const juce::File& folder)
{
    // What a save writes, then the shapes of files found on users' machines:
    // an earlier framework's layout, unknown keys, words for values, damage.
    juce::StringPairArray values (false);
    values.set ("scale", "1.25");
    values.set ("tooltips", "0");
    // The first seed comes from the save path itself, so the fuzzer starts from text it must read
    // back unchanged.
    const auto saved = PreferencesFile::toText (values);
    write (folder, "saved", saved.toRawUTF8(), saved.getNumBytesAsUTF8());
    const char* texts[]{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"scale\" val=\"2.0\"/>\n"
        "  <VALUE name=\"tooltips\" val=\"1\"/>\n</PROPERTIES>\n",
        "<PROPERTIES><VALUE name='lastPreset' val='Stadium &amp; Hall&#10;'/><VALUE name=\"Scale\" val=\"7\"/>"
        "<OTHER a=\"b\"/></PROPERTIES>",
        "<properties><value name=\"scale\" val=\"large\"/><VALUE val=\"no name\"/></properties>",
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"scale\" val=\"1.5\"",
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE><VALUE><VALUE></PROPERTIES>",
    };
    // Seeds are named file-0 to file-4, in the order of the texts above.
    int n = 0;
    for (const auto* text : texts)
        write (folder, "file-" + juce::String (n++), text, std::strlen (text));
}

void midiSeeds (const juce::File& folder, const juce::File& examples)
{
    for (const auto& name : {"four-claps.mid", "dense-minute.mid"})
    {
        juce::MemoryBlock data;
        examples.getChildFile (name).loadFileAsData (data);
        write (folder, name, data);
    }

    // Format 1 with a tempo map and time signature changes on their own
    // track, notes and pitch wheel on another.
    juce::MidiMessageSequence conductor, notes;
    // 500000 µs per quarter is 120 BPM; at tick 960 (one quarter at 960 ticks per quarter) it
    // becomes 350000 µs, about 171.4 BPM, and at tick 2880 the metre turns 7/8.
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0);
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (350000), 960);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (7, 8), 2880);
    for (int i = 0; i < 16; ++i)
    {
        // Notes fall every 240 ticks on channels 1 to 3; each is followed 7 ticks later by a pitch
        // wheel of 512 * i, reaching 7680 at i = 15.
        notes.addEvent (juce::MidiMessage::noteOn (1 + i % 3, 60 + (i % 4) * 2, static_cast<juce::uint8> (40 + i)),
                        240.0 * i);
        notes.addEvent (juce::MidiMessage::pitchWheel (1, 512 * i), 240.0 * i + 7);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (conductor);
    file.addTrack (notes);
    juce::MemoryOutputStream out;
    // Writes format 1, so tempo and notes stay on separate tracks.
    file.writeTo (out, 1);
    write (folder, "tempo-map", out.getMemoryBlock());
}

void parameterTextSeeds (const juce::File& folder)
{
    int n = 0;
    // Beside texts the parameters show, the seeds cover signs, a non-number, an overflowing
    // exponent, empty text and a leading space.
    for (const auto* text :
         {"50%", "-3.00 dB", "+12 Ticks", "-7 Ticks", "2.50 s", "Ribbon", "Condenser", "Snap", "Basic", "On", "Off",
          "A",   "B",        "Hard",      "Mid",      "+3.5",   "-0.25",  "8",         "nan",  "1e999", "",   " 0.1 s"})
        write (folder, "text-" + juce::String (n++), text, std::strlen (text));
}
} // namespace

int main (int argc, char** argv)
{
    // Anything but exactly one path argument ends with exit status 2.
    if (argc != 2)
    {
        std::cerr << "usage: fuzz_seed_writer <path to tests/fuzz>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    // Processors made here then find no data file, as under the fuzz set-up, so making them reads
    // no library.
    SampleManager::setDefaultDataFileOverride (juce::File ("/nonexistent/OSLData.bin"));

    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    dataFileSeeds (root.getChildFile ("data_file_fuzzer"));
    stateSeeds (root.getChildFile ("state_fuzzer"));
    midiSeeds (root.getChildFile ("midi_file_fuzzer"), root.getChildFile ("../../examples"));
    parameterTextSeeds (root.getChildFile ("parameter_text_fuzzer"));
    preferencesSeeds (root.getChildFile ("preferences_fuzzer"));
    return 0;
}
