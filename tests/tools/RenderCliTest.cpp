// Runs ostinel-render as a process: what a musician or a build machine sees.

#include "plugin/OstinelProcessor.h"
#include "rhythm/PatternMidi.h"
#include "samples/LibraryLocation.h"
#include "samples/SampleManager.h"
#include "support/FixtureLibrary.h"
#include "support/Onsets.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace
{
struct Result
{
    int exitCode = -1;
    juce::String output;
};

Result runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    Result r;
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    r.exitCode = static_cast<int> (process.getExitCode());
    return r;
}

Result run (const juce::StringArray& args)
{
    juce::StringArray command{OSTINEL_RENDER};
    command.addArray (args);
    return runCommand (command);
}

// A shell command line, for file size limits and signals.
Result shell (const juce::String& commandLine) { return runCommand ({"/bin/sh", "-c", commandLine}); }

// The start of a command line that runs a program with a file size limit in
// 512-byte blocks. The program ignores SIGXFSZ itself, so that a write past
// the limit fails like one on a full disk; ThreadSanitizer's signal handling
// loses that, so the shell ignores it too (the program inherits that).
juce::String withFileSizeLimit (juce::int64 blocks)
{
    return "trap '' XFSZ; ulimit -f " + juce::String (blocks) + "; exec ";
}

// A library whose every recording is a short click with a sharp attack, so
// onsets are easy to find.
class RenderCli : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<juce::TemporaryFile> ("render-cli");
        dir->getFile().createDirectory();
        library = dir->getFile().getChildFile ("fixture.bin");
        writeFixtureLibrary (
            library, 480, [] (int, int, int frame) { return 0.5f * std::exp (static_cast<float> (-frame) / 40.0f); });
    }

    static void TearDownTestSuite()
    {
        dir->getFile().deleteRecursively();
        dir.reset();
    }

    juce::File file (const char* name) const { return dir->getFile().getChildFile (name); }

    static juce::AudioBuffer<float> readWav (const juce::File& f, double& rate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
        juce::AudioBuffer<float> buffer;
        if (reader == nullptr)
            return buffer;
        rate = reader->sampleRate;
        buffer.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }

    // A MIDI file of one note of each given key, a sixteenth apart; its path.
    juce::String midiWith (std::initializer_list<int> notes) const
    {
        juce::MidiMessageSequence track;
        int tick = 0;
        for (const int note : notes)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), tick);
            tick += 240;
        }
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        juce::String name ("notes");
        for (const int note : notes)
            name << "-" << note;
        const auto f = file ((name + ".mid").toRawUTF8());
        f.deleteFile();
        juce::FileOutputStream stream (f);
        midi.writeTo (stream, 1);
        return f.getFullPathName();
    }

    static inline std::unique_ptr<juce::TemporaryFile> dir;
    static inline juce::File library;
};
} // namespace

TEST_F (RenderCli, CommandLineMistakesExitTwoAndWriteNothing)
{
    const auto out = file ("mistake.wav");
    const auto state = file ("garbage.state");
    state.replaceWithText ("this is not a state");

    const juce::StringArray lib{"--library", library.getFullPathName(), "--out", out.getFullPathName()};

    struct Case
    {
        juce::StringArray args;
        const char* mentions;
    };

    const Case cases[]{
        {{"--rhythm", "1", "--frobnicate"}, "--frobnicate"},
        {{"--rhythm", "1", "--set", "loudness=3"}, "loudness"},
        {{"--rhythm", "1", "--set", "sound=Clap"}, "Clap"},
        {{"--rhythm", "1", "--set", "volume=loud"}, "loud"},
        {{"--rhythm", "1", "--set", "clappers=4x"}, "4x"},
        {{"--rhythm", "1", "--set", "volume=x9"}, "x9"},
        {{"--rhythm", "1", "--set", "volume=1.2.3"}, "1.2.3"},
        {{"--rhythm", "1", "--set", "sound=0"}, "Basic, Bright, Soft, Snap"},
        {{"--rhythm", "1", "--set", "pattern=0"}, "A, B"},
        {{"--rhythm", "1", "--set", "auto_rhythm=0"}, "Off, On"},
        {{"--rhythm", "1", "--set", "accent=2"}, "Soft, Mid, Hard"},
        {{"--rhythm", "1", "--bpm", "1e"}, "1e"},
        {{"--rhythm", "1", "--bpm", "1..2"}, "1..2"},
        {{"--rhythm", "1", "--time-sig", "7/0"}, "7/0"},
        {{"--export-pattern", "p.mid", "--time-sig", "7/0"}, "7/0"},
        {{"--midi", "/nonexistent/phrase.mid"}, "phrase.mid"},
        {{"--rhythm", "1", "--state", state.getFullPathName()}, "garbage.state"},
        {{"--rhythm", "zero"}, "zero"},
        {{"--rhythm", "1", "--rate", "-5"}, "-5"},
        {{"--rhythm"}, "--rhythm"},
        {{"--rhythm", "1", "--export-pattern", "p.mid"}, "--export-pattern"},
        {{}, "--midi"},
    };

    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray (lib);
        const auto r = run (args);
        SCOPED_TRACE (args.joinIntoString (" "));
        EXPECT_EQ (r.exitCode, 2);
        EXPECT_EQ (r.output.trim().indexOfChar ('\n'), -1) << r.output; // one line
        EXPECT_TRUE (r.output.contains (c.mentions)) << r.output;
        EXPECT_FALSE (out.exists());
    }
}

// --set reads a text as a host's value box does: a number with an optional
// unit, a choice's word in any case; a number beyond the range is clamped
// with a warning line.
TEST_F (RenderCli, SetReadsTypedValuesAsTheyAreMeant)
{
    struct Case
    {
        const char* setting;
        const char* shown; // the parameter's text afterwards, as --list-params prints it
        bool warns;
    };
    const Case cases[]{
        {"volume=-6", "now -6.00 dB", false},
        {"volume=-12.5", "now -12.50 dB", false},
        {"volume=+3 db", "now +3.00 dB", false},
        {"pan=50", "now 50%", false},
        {"pan=-25 %", "now -25%", false},
        {"decay=2", "now 2.00 s", false},
        {"pitch=-2 st", "now -2", false},
        {"slide=-30 ticks", "now -30 Ticks", false},
        {"sound=snap", "now Snap", false},
        {"pattern=b", "now B", false},
        {"auto_rhythm=OFF", "now Off", false},
        {"accent=hard", "now Hard", false},
        {"close_mic_balance=ribbon", "now Ribbon", false},
        {"clappers=3", "now 3", false},
        {"step_0_3=2", "now 2", false},
        {"clappers=99", "now 8", true},
        {"pitch=-1e309", "now -7", true},
        {"volume=+50 dB", "now +6.20 dB", true},
        {"volume=+6.20 dB", "now +6.20 dB", false}, // the top as --list-params shows it
    };

    for (const auto& c : cases)
    {
        const juce::String setting (c.setting);
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
        const auto r = run ({"--set", setting, "--list-params"});
        SCOPED_TRACE (c.setting);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        juce::String listed;
        for (const auto& l : juce::StringArray::fromLines (r.output))
            if (l.startsWith (id + "\t"))
                listed = l;
        EXPECT_TRUE (listed.endsWith (c.shown)) << listed;
        EXPECT_EQ (r.output.contains ("warning: '" + setting.fromFirstOccurrenceOf ("=", false, false) +
                                      "' is outside the range of '" + id + "'"),
                   c.warns)
            << r.output;
    }
}

// --list-params shows each range in the texts --set reads; a bare number
// that a reader could take for the plain value is followed by a line that
// says what was set and how to write the other reading.
TEST_F (RenderCli, RangesAndAmbiguousNumbersAreShownAsTheyAreRead)
{
    const auto listed = run ({"--list-params"});
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    const auto lines = juce::StringArray::fromLines (listed.output);
    const std::pair<const char*, const char*> ranges[]{
        {"spread\tSpread\t0% to 100%\t", "default 75%"},
        {"pan\tPan\t-100% to 100%\t", "default 0%"},
        {"volume\tVolume\t-inf dB to +6.20 dB\t", "default 0.00 dB"},
        {"sound\tClap Type\tBasic, Bright, Soft, Snap\t", "default Basic"},
        {"auto_rhythm\tAuto-Rhythm\tOff, On\t", "default On"},
        {"step_1_15\tStep B16\t0 to 3\t", "default 0"},
    };
    for (const auto& range : ranges)
    {
        // Named copies: clang does not let a lambda capture structured bindings.
        const char* const start = range.first;
        const char* const defaultText = range.second;
        const auto line =
            std::find_if (lines.begin(), lines.end(), [&] (const auto& l) { return l.startsWith (start); });
        ASSERT_NE (line, lines.end()) << start << "\n" << listed.output;
        EXPECT_TRUE (line->contains (juce::String ("\t") + defaultText + "\t")) << *line;
    }

    const std::pair<const char*, const char*> notes[]{
        {"spread=1", "spread = 1% (0.01); for 100%, write --set spread=100%"},
        {"pan=-1", "pan = -1% (-0.01); for -100%, write --set pan=-100%"},
        {"volume=0.5", "volume = +0.50 dB (0.7204); for -5.85 dB, write --set \"volume=-5.85 dB\""},
        {"spread=1%", nullptr},
        {"spread=50", nullptr},
        {"spread=0", nullptr},
        {"clappers=1", nullptr},
        {"volume=-6", nullptr},
    };
    for (const auto& [setting, note] : notes)
    {
        const auto r = run ({"--set", setting, "--list-params"});
        ASSERT_EQ (r.exitCode, 0) << r.output;
        if (note != nullptr)
            EXPECT_TRUE (r.output.contains (juce::String ("ostinel-render: ") + note + "\n")) << r.output;
        else
            EXPECT_FALSE (r.output.contains ("ostinel-render:")) << setting << "\n" << r.output;
    }
}

// A MIDI file whose notes Ostinel does not play is not rendered as silence
// reported as success; ignored notes and the auto-rhythm's added claps are
// said on one line each.
TEST_F (RenderCli, MidiNotesThatPlayNothingAreReported)
{
    const auto out = file ("notes.wav");
    const juce::String plays ("Ostinel plays C, D, E and F in any octave");
    const juce::String addsClaps ("the auto-rhythm is on and adds its claps");
    struct Case
    {
        const char* name;
        juce::StringArray args;
        int exitCode;
        juce::StringArray said, notSaid;
    };
    const Case cases[]{
        {"drum-map claps, rhythm off",
         {"--midi", midiWith ({39, 39, 39}), "--set", "auto_rhythm=Off"},
         1,
         {"none of the 3 notes in notes-39-39-39.mid plays a clap (keys 39 (D#)); " + plays},
         {addsClaps}},
        {"drum-map claps, the rhythm's steps all silent",
         {"--midi", midiWith ({39}), "--set", "step_0_4=0", "--set", "step_0_12=0"},
         1,
         {"the one note in notes-39.mid plays no clap (key 39 (D#))"},
         {}},
        {"drum-map claps, the rhythm on by default",
         {"--midi", midiWith ({39, 42})},
         0,
         {"plays a clap (keys 39 (D#), 42 (F#)); " + plays + ", so only the auto-rhythm sounds",
          addsClaps + " to the file's notes (--set auto_rhythm=Off renders the file alone)"},
         {}},
        {"some notes ignored",
         {"--midi", midiWith ({60, 39, 42, 53}), "--set", "auto_rhythm=Off"},
         0,
         {"2 of 4 notes in notes-60-39-42-53.mid play no clap and are left out (keys 39 (D#), 42 (F#)); " + plays},
         {addsClaps}},
        {"every note plays, the rhythm chosen",
         {"--midi", midiWith ({60, 62}), "--set", "auto_rhythm=On"},
         0,
         {},
         {"ostinel-render:"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        out.deleteFile();
        auto args = c.args;
        args.addArray ({"--library", library.getFullPathName(), "--out", out.getFullPathName()});
        const auto r = run (args);
        EXPECT_EQ (r.exitCode, c.exitCode) << r.output;
        EXPECT_EQ (out.existsAsFile(), c.exitCode == 0);
        for (const auto& text : c.said)
            EXPECT_TRUE (r.output.contains (text)) << text << "\n" << r.output;
        for (const auto& text : c.notSaid)
            EXPECT_FALSE (r.output.contains (text)) << text << "\n" << r.output;
    }
}

// Outputs never replace what they must not, and a failure is never reported
// as success: refused places exit 2 and write nothing; a write that fails
// (a file size limit stands in for a full disk) exits 1 and keeps the old
// file; an interrupted render leaves no temporary file behind.
TEST_F (RenderCli, OutputsAreCheckedAndFailuresKeepTheOldFile)
{
    const auto folder = file ("outputs");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto at = [&] (const char* name) { return folder.getChildFile (name); };
    const auto existing = at ("existing.mid");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    ASSERT_TRUE (at ("a folder").createDirectory());
    ASSERT_TRUE (existing.createSymbolicLink (at ("link.mid"), true));
    const auto phrase = at ("phrase.mid");
    ASSERT_TRUE (juce::File (OSTINEL_EXAMPLES "/four-claps.mid").copyFileTo (phrase));
    juce::MemoryBlock phraseBytes;
    phrase.loadFileAsData (phraseBytes);
    const auto path = [&] (const char* name) { return at (name).getFullPathName(); };

    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* mentions;
    };
    const Case refused[]{
        {"a folder", {"--export-pattern", path ("a folder")}, "is a directory"},
        {"a link", {"--export-pattern", path ("link.mid")}, "symbolic link"},
        {"a device", {"--export-pattern", "/dev/full"}, "not a regular file"},
        {"the input", {"--midi", path ("phrase.mid"), "--out", path ("phrase.mid")}, "is also an input"},
        {"a folder as MIDI", {"--midi", path ("a folder")}, "is a directory"},
        {"a folder as library",
         {"--rhythm", "1", "--library", path ("a folder"), "--out", path ("y")},
         "is a directory"},
        {"a device as state", {"--rhythm", "1", "--state", "/dev/zero"}, "larger than 65536 bytes"},
        {"two outputs in one file", {"--rhythm", "1", "--out", path ("x"), "--save-state", path ("x")}, "two outputs"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.mentions)) << r.output;
    }
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    EXPECT_TRUE (at ("a folder").isDirectory());
    EXPECT_TRUE (at ("link.mid").isSymbolicLink());
    juce::MemoryBlock after;
    phrase.loadFileAsData (after);
    EXPECT_TRUE (after == phraseBytes);

    // A render that needs more space than the volume has is refused at once.
    const auto huge = run ({"--rhythm", "10000", "--time-sig", "64/1", "--bpm", "1", "--library",
                            library.getFullPathName(), "--out", path ("huge.wav")});
    EXPECT_EQ (huge.exitCode, 1);
    EXPECT_TRUE (huge.output.contains ("not enough space")) << huge.output;

    // Writes refused by a file size limit of 0: each output keeps its old
    // content and no temporary file stays.
    const auto tool = juce::String (OSTINEL_RENDER).quoted();
    const auto quoted = [&] (const char* name) { return path (name).quoted(); };
    for (const auto* name : {"render.wav", "pattern.mid", "saved.state"})
        ASSERT_TRUE (at (name).replaceWithText ("old"));
    const juce::String limited[]{
        tool + " --rhythm 2 --library " + library.getFullPathName().quoted() + " --out " + quoted ("render.wav"),
        tool + " --export-pattern " + quoted ("pattern.mid") + " --set slide=12",
        tool + " --rhythm 1 --library " + library.getFullPathName().quoted() + " --save-state " +
            quoted ("saved.state") + " --out " + quoted ("other.wav"),
    };
    for (const auto& line : limited)
    {
        SCOPED_TRACE (line);
        const auto r = shell (withFileSizeLimit (0) + line);
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.output.contains ("cannot write")) << r.output;
    }
    for (const auto* name : {"render.wav", "pattern.mid", "saved.state"})
        EXPECT_EQ (at (name).loadFileAsString(), "old") << name;

    // A render whose last bytes do not fit (the limit one 512-byte block short
    // of its size): only the final flush fails, and the file is not taken.
    const auto full = at ("full.wav");
    const juce::String render = tool + " --rhythm 2 --seed 1 --library " + library.getFullPathName().quoted();
    ASSERT_EQ (shell (render + " --out " + full.getFullPathName().quoted()).exitCode, 0);
    const auto size = full.getSize();
    ASSERT_TRUE (full.replaceWithText ("old"));
    const auto cut =
        shell (withFileSizeLimit ((size - 1) / 512) + render + " --out " + full.getFullPathName().quoted());
    EXPECT_EQ (cut.exitCode, 1) << cut.output;
    EXPECT_TRUE (cut.output.contains ("cannot write")) << cut.output;
    EXPECT_EQ (full.loadFileAsString(), "old");

    // Interrupted: SIGTERM once the render is writing. The temporary file
    // goes with the program.
    const auto interrupted =
        shell (tool + " --rhythm 1000 --rate 8000 --library " + library.getFullPathName().quoted() + " --out " +
               quoted ("long.wav") + " & pid=$!; while [ ! -e " + quoted (".long.wav.tmp") +
               " ]; do sleep 0.02; done; kill -TERM $pid; wait $pid; echo status $?");
    EXPECT_TRUE (interrupted.output.contains ("status 143")) << interrupted.output;

    const auto leftovers = folder.findChildFiles (juce::File::findFiles, false, ".*.tmp");
    EXPECT_TRUE (leftovers.isEmpty()) << leftovers[0].getFullPathName();
    EXPECT_FALSE (at ("long.wav").exists());
}

TEST_F (RenderCli, ExportPatternWritesTheDragButtonsFileWithoutTheLibrary)
{
    // Only parameters are needed: no clap library is given.
    const auto plain = file ("plain.mid");
    const auto r1 = run ({"--export-pattern", plain.getFullPathName()});
    ASSERT_EQ (r1.exitCode, 0) << r1.output;
    juce::MemoryBlock written;
    ASSERT_TRUE (plain.loadFileAsData (written));
    PatternMidi defaults;
    defaults.levels[4] = defaults.levels[12] = 2;
    EXPECT_EQ (written, defaults.toFileBytes());
    EXPECT_EQ (written.getSize(), 88u);

    // A saved state, then settings on top, tempo and metre: the bytes the
    // button would write for the same instance.
    OstinelProcessor processor;
    auto& tree = processor.getParameterTree();
    auto set = [&tree] (const char* id, const juce::String& text)
    {
        auto* param = tree.getParameter (id);
        param->setValueNotifyingHost (param->getValueForText (text));
    };
    set ("pattern", "B");
    set ("step_1_3", "3");
    set ("step_1_12", "0");
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto stateFile = file ("pattern.state");
    ASSERT_TRUE (stateFile.replaceWithData (state.getData(), state.getSize()));
    set ("sound", "Soft");
    set ("slide", "-30 Ticks");

    const auto custom = file ("custom.mid");
    const auto r2 = run ({"--export-pattern", custom.getFullPathName(), "--state", stateFile.getFullPathName(), "--set",
                          "sound=Soft", "--set", "slide=-30 Ticks", "--bpm", "140", "--time-sig", "3/4"});
    ASSERT_EQ (r2.exitCode, 0) << r2.output;
    juce::MemoryBlock customWritten;
    ASSERT_TRUE (custom.loadFileAsData (customWritten));
    EXPECT_EQ (customWritten, PatternMidi::fromParameters (tree, 140.0f, 3, 4).toFileBytes());
}

TEST_F (RenderCli, MissingLibraryIsAClearError)
{
    const auto out = file ("nolib.wav");
    const auto r =
        run ({"--rhythm", "1", "--library", file ("absent.bin").getFullPathName(), "--out", out.getFullPathName()});
    EXPECT_NE (r.exitCode, 0);
    EXPECT_TRUE (r.output.contains ("absent.bin")) << r.output;
    EXPECT_FALSE (out.exists());

    // A damaged library the user chose is named; there is no plug-in to reinstall.
    const auto damaged = file ("damaged.bin");
    ASSERT_TRUE (damaged.replaceWithText (juce::String::repeatedString ("not a library ", 400)));
    const auto d = run ({"--rhythm", "1", "--library", damaged.getFullPathName(), "--out", out.getFullPathName()});
    EXPECT_EQ (d.exitCode, 1);
    EXPECT_TRUE (d.output.contains ("the clap library " + damaged.getFullPathName() + " could not be loaded"))
        << d.output;
    EXPECT_FALSE (d.output.containsIgnoreCase ("reinstall")) << d.output;
    EXPECT_FALSE (out.exists());

    // 64 bytes flipped inside one recording: the checksum names it.
    const auto flipped = file ("flipped.bin");
    ASSERT_TRUE (library.copyFileTo (flipped));
    damageEntryData (flipped, "So_V3_C_5.wav", 64);
    const auto f = run ({"--rhythm", "1", "--set", "sound=Soft", "--library", flipped.getFullPathName(), "--out",
                         out.getFullPathName()});
    EXPECT_EQ (f.exitCode, 1);
    EXPECT_TRUE (f.output.contains (flipped.getFullPathName() + " could not be loaded: Damaged sample So_V3_C_5.wav"))
        << f.output;
    EXPECT_FALSE (out.exists());
}

// A render decodes only the clap types its music reaches: a damaged
// recording of another type cannot stop it, one of a type it plays does.
TEST_F (RenderCli, OnlyTheClapTypesTheMusicReachesAreRead)
{
    const auto damaged = file ("damaged-snap.bin");
    ASSERT_TRUE (library.copyFileTo (damaged));
    damageEntryData (damaged, "Sn_V3_C_2.wav", 64);
    damageEntryData (damaged, "Ec_V2_E_1.wav", 64);

    struct Case
    {
        const char* name;
        juce::StringArray args;
        bool reachesDamage;
    };
    const Case cases[]{
        {"a Basic rhythm without echo", {"--rhythm", "1", "--set", "echo_level=0"}, false},
        {"a Snap rhythm", {"--rhythm", "1", "--set", "sound=Snap", "--set", "echo_level=0"}, true},
        {"the echo", {"--rhythm", "1", "--set", "echo_level=50%"}, true},
        {"Basic, Bright and Soft notes, the rhythm off",
         {"--midi", midiWith ({60, 62, 64, 72}), "--set", "auto_rhythm=Off", "--set", "echo_level=0"},
         false},
        {"a Snap note (F, any octave)",
         {"--midi", midiWith ({60, 53}), "--set", "auto_rhythm=Off", "--set", "echo_level=0"},
         true},
        {"the rhythm's Snap beside Basic notes",
         {"--midi", midiWith ({60}), "--set", "sound=Snap", "--set", "echo_level=0"},
         true},
    };
    for (const auto& c : cases)
    {
        const auto out = file ("reach.wav");
        out.deleteFile();
        auto args = c.args;
        args.addArray ({"--library", damaged.getFullPathName(), "--out", out.getFullPathName()});
        const auto r = run (args);
        EXPECT_EQ (r.exitCode, c.reachesDamage ? 1 : 0) << c.name << "\n" << r.output;
        EXPECT_EQ (r.output.contains ("Damaged sample"), c.reachesDamage) << c.name << "\n" << r.output;
        EXPECT_EQ (out.existsAsFile(), !c.reachesDamage) << c.name;
    }
}

TEST_F (RenderCli, SeedMakesRendersBitIdentical)
{
    const auto render = [this] (const char* name, const char* seed)
    {
        const auto out = file (name);
        const auto r = run ({"--rhythm", "2", "--seed", seed, "--set", "clappers=8", "--library",
                             library.getFullPathName(), "--out", out.getFullPathName()});
        EXPECT_EQ (r.exitCode, 0) << r.output;
        juce::MemoryBlock data;
        EXPECT_TRUE (out.loadFileAsData (data));
        return data;
    };

    const auto a = render ("a.wav", "7");
    EXPECT_GT (a.getSize(), 1000u);
    EXPECT_TRUE (render ("b.wav", "7") == a);
    EXPECT_FALSE (render ("c.wav", "8") == a);
}

// The seed reaches an instance inside the built VST3 too, through its
// component (RandomSeedInterface): hosted renders with one seed are
// bit-identical to each other and to the in-process render, and another seed
// renders another crowd. The fixture stands in for the installed library.
TEST_F (RenderCli, SeedReachesThePluginInTheVst3Module)
{
    const auto installed = LibraryLocation::userFile();
    ASSERT_FALSE (installed.exists()) << installed.getFullPathName();
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_TRUE (library.copyFileTo (installed));
    const struct Uninstall
    {
        juce::File file;
        ~Uninstall() { file.deleteFile(); }
    } uninstall{installed};

    const auto render = [this] (const char* name, const char* seed, bool hosted)
    {
        const auto out = file (name);
        juce::StringArray args{"--rhythm",   "2",     "--seed",    seed,    "--set",
                               "clappers=8", "--set", "slop=100%", "--out", out.getFullPathName()};
        if (hosted)
            args.addArray ({"--plugin", OSTINEL_VST3_BUNDLE});
        const auto r = run (args);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        juce::MemoryBlock data;
        EXPECT_TRUE (out.loadFileAsData (data));
        return data;
    };

    const auto hosted = render ("hosted-7.wav", "7", true);
    EXPECT_GT (hosted.getSize(), 1000u);
    EXPECT_TRUE (render ("hosted-7-again.wav", "7", true) == hosted);
    EXPECT_TRUE (render ("in-process-7.wav", "7", false) == hosted);
    EXPECT_FALSE (render ("hosted-8.wav", "8", true) == hosted);
}

TEST_F (RenderCli, RhythmClapsOnThePatternSteps)
{
    const auto out = file ("rhythm.wav");
    // One clapper without looseness: the onset is the step time itself.
    const auto r = run ({"--rhythm", "4", "--bpm", "120", "--rate", "48000", "--tail", "0.5", "--set", "clappers=1",
                         "--set", "slop=0%", "--library", library.getFullPathName(), "--out", out.getFullPathName()});
    ASSERT_EQ (r.exitCode, 0) << r.output;

    double rate = 0;
    const auto audio = readWav (out, rate);
    ASSERT_EQ (rate, 48000.0);
    ASSERT_EQ (audio.getNumChannels(), 2);

    // Expected onsets: steps 4 and 12 of each of 4 bars (a sixteenth is 6000 samples).
    std::vector<int> expected;
    for (int bar = 0; bar < 4; ++bar)
        for (int step : {4, 12})
            expected.push_back ((bar * 16 + step) * 6000);

    // Onsets: the first sample above a threshold after a stretch of quiet.
    std::vector<int> onsets;
    int quiet = 100000;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const float level = std::abs (audio.getSample (0, i)) + std::abs (audio.getSample (1, i));
        if (level > 1e-3f && quiet > 2000)
            onsets.push_back (i);
        quiet = level > 1e-3f ? 0 : quiet + 1;
    }

    ASSERT_EQ (onsets.size(), expected.size()) << ::testing::PrintToString (onsets);
    for (size_t i = 0; i < onsets.size(); ++i)
        EXPECT_NEAR (onsets[i], expected[i], 2) << "onset " << i;
}

// A bounce with long blocks holds every clap that playback with short blocks
// has, at the same times: in-process with the fixture library, and through
// the built VST3 with the installed one (as a host bounces it).
TEST_F (RenderCli, RhythmOnsetsAreTheSameAtEveryBlockSize)
{
    // Seven claps a bar at 174 bpm, at least two sixteenths (0.17 s) apart:
    // blocks of 8192 and 16384 samples at 48 kHz hold two to eight step
    // boundaries, one to three of them claps.
    const juce::StringArray common{
        "--rhythm", "3",          "--bpm", "174",        "--rate", "48000",      "--tail", "0.3",
        "--seed",   "3",          "--set", "clappers=1", "--set",  "slop=0%",    "--set",  "echo_level=0%",
        "--set",    "step_0_0=3", "--set", "step_0_2=2", "--set",  "step_0_7=3", "--set",  "step_0_10=3",
        "--set",    "step_0_14=2"};

    const auto render = [&] (int blockSize, bool throughPlugin)
    {
        const auto out = file (throughPlugin ? "blocks-hosted.wav" : "blocks.wav");
        auto args = common;
        args.addArray ({"--block", juce::String (blockSize), "--out", out.getFullPathName()});
        if (throughPlugin)
            args.addArray ({"--plugin", OSTINEL_VST3_BUNDLE});
        else
            args.addArray ({"--library", library.getFullPathName()});
        const auto r = run (args);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        double rate = 0;
        // The transport stops where the three bars end (sample 198620), as
        // the block that holds that moment starts: a long block plays on.
        // Only the bars are compared.
        const auto audio = readWav (out, rate);
        return onsetsOf (audio.getReadPointer (0), audio.getReadPointer (1), std::min (audio.getNumSamples(), 198000));
    };

    const bool installed = SampleManager::getInstalledDataFile().existsAsFile();
    for (const bool throughPlugin : {false, true})
    {
        if (throughPlugin && !installed)
            continue;
        const auto reference = render (512, throughPlugin);
        // Every clap of the fixture's clicks shows; real claps hide a softer
        // one in the tail of a louder one now and then.
        ASSERT_GE (reference.size(), throughPlugin ? 3u * 5u : 3u * 7u) << ::testing::PrintToString (reference);
        ASSERT_LE (reference.size(), 3u * 7u) << ::testing::PrintToString (reference);
        for (const int blockSize : {8192, 16384})
        {
            const auto onsets = render (blockSize, throughPlugin);
            ASSERT_EQ (onsets.size(), reference.size()) << blockSize << (throughPlugin ? " through the VST3" : "");
            for (size_t i = 0; i < onsets.size(); ++i)
                EXPECT_NEAR (onsets[i], reference[i], 48) << "onset " << i << ", blocks of " << blockSize;
        }
    }
    if (!installed)
        GTEST_SKIP() << "in-process only: no installed clap library for the VST3 at "
                     << SampleManager::getInstalledDataFile().getFullPathName();
}

TEST_F (RenderCli, StatesSaveAndLoad)
{
    const auto saved = file ("saved.state");
    const auto r1 =
        run ({"--rhythm", "1", "--set", "clappers=6", "--set", "sound=Snap", "--save-state", saved.getFullPathName(),
              "--library", library.getFullPathName(), "--out", file ("s1.wav").getFullPathName()});
    ASSERT_EQ (r1.exitCode, 0) << r1.output;
    ASSERT_TRUE (saved.existsAsFile());

    const auto r2 = run ({"--list-params", "--state", saved.getFullPathName()});
    ASSERT_EQ (r2.exitCode, 0) << r2.output;
    EXPECT_TRUE (r2.output.contains ("now 6")) << r2.output;
    EXPECT_TRUE (r2.output.contains ("now Snap")) << r2.output;
}

// --preset takes a factory preset by its name in any case, or a preset file;
// --set values apply after it. Each file named for the wrong option says
// which option it belongs to.
TEST_F (RenderCli, PresetsByNameOrFile)
{
    const auto listed = run ({"--list-presets"});
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    const auto names = juce::StringArray::fromLines (listed.output.trim());
    EXPECT_EQ (names.size(), OstinelProcessor().getNumPrograms());
    EXPECT_EQ (names[0], "Default");
    EXPECT_TRUE (names.contains ("Trap Snap Roll")) << listed.output;

    const auto valueOf = [] (const juce::String& listing, const juce::String& id)
    {
        for (const auto& line : juce::StringArray::fromLines (listing))
            if (line.startsWith (id + "\t"))
                return line.fromLastOccurrenceOf ("now ", false, false);
        return juce::String();
    };

    const auto byName = run ({"--preset", "tRAP snap ROLL", "--set", "clappers=5", "--list-params"});
    ASSERT_EQ (byName.exitCode, 0) << byName.output;
    EXPECT_EQ (valueOf (byName.output, "sound"), "Snap");
    EXPECT_EQ (valueOf (byName.output, "clappers"), "5");

    // A preset file as "Save Preset..." writes it.
    OstinelProcessor processor;
    processor.getParameterTree().getParameter ("clappers")->setValueNotifyingHost (1.0f);
    processor.getParameterTree().getParameter ("sound")->setValueNotifyingHost (1.0f);
    const auto presetFile = file ("Eight Snaps.xml");
    ASSERT_TRUE (presetFile.replaceWithText (
        PresetDocument::write ("Eight Snaps", *processor.getParameterTree().copyState().createXml())));
    const auto byFile = run ({"--preset", presetFile.getFullPathName(), "--list-params"});
    ASSERT_EQ (byFile.exitCode, 0) << byFile.output;
    EXPECT_EQ (valueOf (byFile.output, "clappers"), "8");
    EXPECT_EQ (valueOf (byFile.output, "sound"), "Snap");

    // And it renders.
    const auto out = file ("preset.wav");
    const auto rendered = run ({"--rhythm", "1", "--preset", "Dembow", "--library", library.getFullPathName(), "--out",
                                out.getFullPathName()});
    EXPECT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_TRUE (out.existsAsFile());

    const auto state = file ("for-preset.state");
    ASSERT_EQ (run ({"--rhythm", "1", "--save-state", state.getFullPathName(), "--library", library.getFullPathName(),
                     "--out", file ("for-preset.wav").getFullPathName()})
                   .exitCode,
               0);

    struct Case
    {
        juce::StringArray args;
        const char* mentions;
    };
    const Case mistakes[]{
        {{"--state", presetFile.getFullPathName()}, "is a preset file, not a saved state: give it with --preset"},
        {{"--preset", state.getFullPathName()}, "is a saved state, not a preset: give it with --state"},
        {{"--preset", "Dembo"}, "--list-presets"},
        {{"--preset", "Dembow", "--state", state.getFullPathName()}, "not both"},
    };
    for (const auto& c : mistakes)
    {
        auto args = c.args;
        args.add ("--list-params");
        const auto r = run (args);
        SCOPED_TRACE (args.joinIntoString (" "));
        EXPECT_EQ (r.exitCode, 2);
        EXPECT_TRUE (r.output.contains (c.mentions)) << r.output;
    }
}

// A render whose samples go beyond full scale is written clipped: the tool
// says so, and by how much, and a render within full scale says nothing.
TEST_F (RenderCli, ClippingIsReported)
{
    const auto out = file ("loud.wav");
    // Eight clappers in step on a Hard step: their clicks add up.
    const juce::StringArray common{"--rhythm",  "1",
                                   "--library", library.getFullPathName(),
                                   "--out",     out.getFullPathName(),
                                   "--set",     "clappers=8",
                                   "--set",     "slop=0%",
                                   "--set",     "step_0_4=3",
                                   "--set",     "comp=0"};

    auto loud = common;
    loud.addArray ({"--set", "volume=+9 dB"});
    const auto clipped = run (loud);
    ASSERT_EQ (clipped.exitCode, 0) << clipped.output;
    EXPECT_TRUE (clipped.output.contains ("warning: the output clips:")) << clipped.output;
    EXPECT_TRUE (clipped.output.contains ("dB over it")) << clipped.output;

    auto quiet = common;
    quiet.addArray ({"--set", "volume=-30 dB"});
    const auto clean = run (quiet);
    ASSERT_EQ (clean.exitCode, 0) << clean.output;
    EXPECT_FALSE (clean.output.contains ("clips")) << clean.output;
}

TEST_F (RenderCli, MidiNotesStartAtTheirTimesThroughTheTempoMap)
{
    // 960 ticks per quarter; 120 bpm for the first bar, then 90 bpm.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (666667), 3840);
    const int noteTicks[]{0, 960, 2880, 3840, 4800};
    const int notes[]{60, 62, 64, 65, 72};
    for (int i = 0; i < 5; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, notes[i], static_cast<juce::uint8> (100)), noteTicks[i]);
        track.addEvent (juce::MidiMessage::noteOff (1, notes[i]), noteTicks[i] + 100);
    }
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    const auto midiFile = file ("phrase.mid");
    {
        juce::FileOutputStream stream (midiFile);
        stream.setPosition (0);
        stream.truncate();
        ASSERT_TRUE (midi.writeTo (stream, 1));
    }

    const auto out = file ("phrase.wav");
    const auto r = run ({"--midi", midiFile.getFullPathName(), "--rate", "44100", "--tail", "0.5", "--set",
                         "auto_rhythm=Off", "--set", "clappers=1", "--set", "slop=0%", "--library",
                         library.getFullPathName(), "--out", out.getFullPathName()});
    ASSERT_EQ (r.exitCode, 0) << r.output;

    double rate = 0;
    const auto audio = readWav (out, rate);
    ASSERT_EQ (rate, 44100.0);

    // Seconds: 0, 0.5, 1.5, 2.0, then one quarter at 90 bpm later: 2.6667.
    const double times[]{0.0, 0.5, 1.5, 2.0, 2.0 + 60.0 / 90.0};
    for (double t : times)
    {
        const int at = static_cast<int> (std::llround (t * 44100.0));
        // Silent just before, sounding right after.
        EXPECT_EQ (audio.getMagnitude (at > 200 ? at - 200 : 0, at > 200 ? 199 : at), 0.0f) << t;
        EXPECT_GT (audio.getMagnitude (at, 64), 1e-3f) << t;
    }
}

// The built VST3 reads the installed factory library, so this needs the set-up
// to have installed it.
TEST_F (RenderCli, InstalledLibraryPluginAndInProcessRendersAreBitIdentical)
{
    const auto installed = SampleManager::getInstalledDataFile();
    if (!installed.existsAsFile())
        GTEST_SKIP() << "no installed clap library at " << installed.getFullPathName();

    const auto inProcess = file ("in-process.wav"), hosted = file ("hosted.wav");
    const juce::StringArray common{"--rhythm", "2", "--seed", "11", "--set", "clappers=8", "--set", "echo_level=60%"};

    auto a = common;
    a.addArray ({"--out", inProcess.getFullPathName()});
    const auto r1 = run (a);
    ASSERT_EQ (r1.exitCode, 0) << r1.output;

    auto b = common;
    b.addArray ({"--plugin", OSTINEL_VST3_BUNDLE, "--out", hosted.getFullPathName()});
    const auto r2 = run (b);
    ASSERT_EQ (r2.exitCode, 0) << r2.output;

    juce::MemoryBlock da, db;
    ASSERT_TRUE (inProcess.loadFileAsData (da));
    ASSERT_TRUE (hosted.loadFileAsData (db));
    EXPECT_TRUE (da == db);
}
