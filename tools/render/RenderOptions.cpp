/*
 * Turns the render tool's arguments into a RenderOptions with CLI11, or into one line that names
 * the first mistake. Each option is a function callback that fires as the parser meets it, so
 * values are read in command-line order. A callback refuses a value by setting error and throwing,
 * and the catch below keeps that message. After parsing, the code checks options against each
 * other and checks the input files. Paths are resolved against the working directory at parse
 * time.
 */
#include "RenderOptions.h"

#include "ground/ParameterTexts.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A plain number and nothing else ("1e" and "1..2" are not numbers).
bool readNumber (const juce::String& text, double& value)
{
    // Any non-finite result, such as NaN or an infinity, counts as not a number.
    value = ParameterTexts::readTypedNumber (text.trim());
    return std::isfinite (value);
}

bool readWhole (const juce::String& text, long long& value)
{
    const auto trimmed = text.trim();
    // Digits only: a sign, a decimal point or inner spaces fail here. So "-1" and "2.0" are
    // refused before any range check.
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789"))
        return false;
    value = trimmed.getLargeIntValue();
    return true;
}
} // namespace

juce::String renderUsage()
{
    return "usage: ostinel-render (--midi FILE.mid | --rhythm BARS) [--bpm N] [--time-sig N/D]\n"
           "                      [--set ID=TEXT]... [--state FILE | --preset NAME|FILE] [--save-state FILE]\n"
           "                      [--rate HZ] [--block N] [--tail SECONDS] [--seed N]\n"
           "                      [--out FILE.wav] [--plugin PATH.vst3] [--library DATAFILE] [--quiet]\n"
           "       ostinel-render --export-pattern FILE.mid [--bpm N] [--time-sig N/D]\n"
           "                      [--set ID=TEXT]... [--state FILE | --preset NAME|FILE]\n"
           "       ostinel-render --list-params\n"
           "       ostinel-render --list-presets\n"
           "\n"
           "--preset takes a factory preset's name (any case; --list-presets lists them)\n"
           "or a preset file a \"Save Preset...\" wrote; --set values apply after it.\n"
           "A render that clips (a sample beyond full scale) says so on standard error.\n"
           "Outputs are written through a temporary file that replaces the old one only\n"
           "when complete. An output that is a directory, a symbolic link (give the file\n"
           "it points to), a device or one of the inputs is refused.\n"
           "On a terminal, a render that takes more than two seconds shows its progress\n"
           "and the time left on standard error (--quiet: never).\n"
           "Exit status: 0 done, 1 failed while working (nothing replaced), 2 a mistake\n"
           "on the command line (nothing written).\n";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions o;
    // outFile always has this default, so whether --out was given is tracked separately in
    // outGiven.
    o.outFile = juce::File::getCurrentWorkingDirectory().getChildFile ("ostinel.wav");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    bool outGiven = false;

    CLI::App app;
    app.set_help_flag(); // --help prints renderUsage(), after the whole line has been checked
    app.allow_extras();  // an unknown argument is named below, in our words
    app.add_flag ("-h,--help", o.help);
    app.add_flag ("--list-params", o.listParams);
    app.add_flag ("--list-presets", o.listPresets);
    app.add_flag ("-q,--quiet", o.quiet);

    // Every option but the flags takes one value, read as it comes on the
    // line (a repeated option: the last one counts), so that the first mistake
    // is the one reported. read() sets error and returns false to stop; CLI11
    // stops on an exception, caught below: none leaves this function.
    const auto option = [&app, &error] (const char* name, std::function<bool (const juce::String&)> read)
    {
        app.add_option_function<std::string> (name,
                                              [&app, &error, name, read = std::move (read)] (const std::string& text)
                                              {
                                                  // An unknown argument before this option is the first mistake.
                                                  if (!app.remaining().empty())
                                                      throw CLI::ExtrasError (app.remaining());
                                                  // The reader has already set error; the catch below
                                                  // keeps it instead of CLI11's own text.
                                                  if (!read (juce::String::fromUTF8 (text.c_str())))
                                                      throw CLI::ValidationError (name, error.toStdString());
                                              })
            ->trigger_on_parse()
            ->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);
    };

    // Numeric options: read, range-check, and name the option in the error.
    const auto number = [&] (const char* name, double& out, double low, double high, const char* what)
    {
        option (name,
                [&, name, low, high, what] (const juce::String& text)
                {
                    // out is written before the range check. A refused value still ends the parse
                    // with no result, so the changed field is never used.
                    if (readNumber (text, out) && out >= low && out <= high)
                        return true;
                    error = juce::String (name) + " takes " + what + ", not '" + text + "'";
                    return false;
                });
    };
    const auto whole = [&] (const char* name, long long low, long long high, const char* what, auto store)
    {
        option (name,
                [&error, name, low, high, what, store] (const juce::String& text)
                {
                    long long n = 0;
                    // "--block 0" fails the low bound and gives "--block takes a block size from 1
                    // to 65536, not '0'".
                    if (!readWhole (text, n) || n < low || n > high)
                    {
                        error = juce::String (name) + " takes " + what + ", not '" + text + "'";
                        return false;
                    }
                    store (n);
                    return true;
                });
    };
    // Path options never fail here; whether the file exists is checked after parsing.
    const auto file = [&] (const char* name, juce::File& out, bool* given = nullptr)
    {
        option (name,
                [&cwd, &out, given] (const juce::String& text)
                {
                    out = cwd.getChildFile (text);
                    if (given != nullptr)
                        *given = true;
                    return true;
                });
    };

    file ("--midi", o.midiFile);
    whole ("--rhythm", 1, 10000, "a number of bars from 1 to 10000",
           [&o] (long long n) { o.rhythmBars = static_cast<int> (n); });
    number ("--bpm", o.bpm, 1.0, 999.0, "a tempo from 1 to 999");
    option ("--time-sig",
            [&] (const juce::String& v)
            {
                long long n = 0, d = 0;
                // "6/8" gives 6 and 8. "4" has no slash, so its denominator text is empty and
                // readWhole refuses it. "6/12" is refused because 12 is not a power of two.
                if (!readWhole (v.upToFirstOccurrenceOf ("/", false, false), n) ||
                    !readWhole (v.fromFirstOccurrenceOf ("/", false, false), d) || n < 1 || n > 64 || d < 1 ||
                    !juce::isPowerOfTwo (d) || d > 64)
                {
                    error = "--time-sig takes N/D such as 4/4 or 6/8, not '" + v + "'";
                    return false;
                }
                o.timeSigNumerator = static_cast<int> (n);
                o.timeSigDenominator = static_cast<int> (d);
                return true;
            });
    option ("--preset",
            [&] (const juce::String& v)
            {
                // A blank value is stored too, but the refusal ends the parse.
                o.preset = v;
                if (v.trim().isNotEmpty())
                    return true;
                error = "--preset takes a preset's name or file, not an empty text";
                return false;
            });
    option ("--set",
            [&] (const juce::String& v)
            {
                if (!v.containsChar ('='))
                {
                    error = "--set takes ID=TEXT, not '" + v + "'";
                    return false;
                }
                // The split is at the first '=': "a=b=c" sets ID "a" to text "b=c". Only the ID is
                // trimmed; the text is kept as typed.
                o.settings.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                         v.fromFirstOccurrenceOf ("=", false, false));
                return true;
            });
    file ("--state", o.stateFile);
    file ("--save-state", o.saveStateFile);
    file ("--out", o.outFile, &outGiven);
    file ("--plugin", o.pluginFile);
    file ("--library", o.libraryFile);
    file ("--export-pattern", o.exportPatternFile);
    number ("--rate", o.sampleRate, 8000.0, 384000.0, "a sample rate from 8000 to 384000");
    whole ("--block", 1, 65536, "a block size from 1 to 65536",
           [&o] (long long n) { o.blockSize = static_cast<int> (n); });
    number ("--tail", o.tailSeconds, 0.0, 600.0, "seconds from 0 to 600");
    // The whole unsigned 32-bit range, stored in the optional so that an absent seed stays
    // distinct from 0.
    whole ("--seed", 0, 0xFFFFFFFFLL, "a whole number from 0 to 4294967295",
           [&o] (long long n) { o.seed = static_cast<unsigned> (n); });

    // CLI11 reads its arguments last first.
    std::vector<std::string> reversed;
    for (int i = args.size(); --i >= 0;)
        reversed.push_back (args[i].toStdString());

    // Names only the first leftover argument, in the order the user typed them.
    const auto unknown = [&app]
    { return "unknown option '" + juce::String (app.remaining().front()) + "' (see --help)"; };
    try
    {
        app.parse (reversed);
    }
    catch (const CLI::ParseError& e)
    {
        // An unknown argument before the mistake; a value missing (only the
        // last argument can lack one); or the mistake a reader described.
        if (!app.remaining().empty())
            error = unknown();
        else if (dynamic_cast<const CLI::ArgumentMismatch*> (&e) != nullptr)
            error = args[args.size() - 1] + " needs a value";
        else if (error.isEmpty())
            error = e.what();
        return {};
    }
    // allow_extras leaves unknown arguments after the last option in remaining() without throwing,
    // so they are reported here.
    if (!app.remaining().empty())
    {
        error = unknown();
        return {};
    }

    // This conflict is checked even for --help and the list flags, which return just below.
    if (o.stateFile != juce::File() && o.preset.isNotEmpty())
    {
        error = "give either --state or --preset, not both";
        return {};
    }

    // Help and the listings need no source or output, so the remaining checks are skipped for
    // them.
    if (o.help || o.listParams || o.listPresets)
        return o;

    const bool exportsPattern = o.exportPatternFile != juce::File();
    // outGiven is used here because outFile is never empty.
    if (exportsPattern && (o.midiFile != juce::File() || o.rhythmBars > 0 || outGiven || o.pluginFile != juce::File()))
    {
        error = "--export-pattern writes only the pattern's MIDI file: leave out --midi, --rhythm, --out and --plugin";
        return {};
    }

    // Without --export-pattern, a render needs a MIDI file or a bar count.
    if (!exportsPattern && o.midiFile == juce::File() && o.rhythmBars == 0)
    {
        error = "nothing to render: give --midi FILE.mid or --rhythm BARS";
        return {};
    }

    if (o.midiFile != juce::File() && o.rhythmBars > 0)
    {
        error = "give either --midi or --rhythm, not both";
        return {};
    }

    // An empty File is not a directory, so an absent --midi passes this check and the next.
    if (o.midiFile.isDirectory())
    {
        error = "MIDI file " + o.midiFile.getFullPathName() + " is a directory";
        return {};
    }

    if (o.midiFile != juce::File() && !o.midiFile.existsAsFile())
    {
        error = "MIDI file not found: " + o.midiFile.getFullPathName();
        return {};
    }

    if (o.stateFile.isDirectory())
    {
        error = "state file " + o.stateFile.getFullPathName() + " is a directory";
        return {};
    }

    if (o.stateFile != juce::File() && !o.stateFile.existsAsFile())
    {
        error = "state file not found: " + o.stateFile.getFullPathName();
        return {};
    }

    // exists() rather than existsAsFile(), because a VST3 plug-in can be a bundle folder.
    if (o.pluginFile != juce::File() && !o.pluginFile.exists())
    {
        error = "plug-in not found: " + o.pluginFile.getFullPathName();
        return {};
    }

    // Every check passed; unset fields keep the defaults from RenderOptions.
    return o;
}
