#include "RenderOptions.h"

#include "core/ParameterTexts.h"

namespace
{
// A plain number and nothing else ("1e" and "1..2" are not numbers).
bool readNumber (const juce::String& text, double& value)
{
    value = ParameterTexts::readTypedNumber (text.trim());
    return std::isfinite (value);
}

bool readWhole (const juce::String& text, long long& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789"))
        return false;
    value = trimmed.getLargeIntValue();
    return true;
}
} // namespace

juce::String renderUsage()
{
    return "usage: ostinel-render (--midi FILE.mid | --rhythm BARS) [--bpm N] [--time-sig N/D]\n"
           "                      [--set ID=TEXT]... [--state FILE] [--save-state FILE]\n"
           "                      [--rate HZ] [--block N] [--tail SECONDS] [--seed N]\n"
           "                      [--out FILE.wav] [--plugin PATH.vst3] [--library DATAFILE] [--quiet]\n"
           "       ostinel-render --export-pattern FILE.mid [--bpm N] [--time-sig N/D]\n"
           "                      [--set ID=TEXT]... [--state FILE]\n"
           "       ostinel-render --list-params\n"
           "\n"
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
    o.outFile = juce::File::getCurrentWorkingDirectory().getChildFile ("ostinel.wav");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    bool outGiven = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Every option but the flags takes one value.
        auto value = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };

        // Numeric options: read, range-check, and name the option in the error.
        auto number = [&] (double& out, double low, double high, const char* what) -> bool
        {
            juce::String text;
            if (!value (text))
                return false;
            if (!readNumber (text, out) || out < low || out > high)
            {
                error = arg + " takes " + what + ", not '" + text + "'";
                return false;
            }
            return true;
        };

        auto whole = [&] (long long& out, long long low, long long high, const char* what) -> bool
        {
            juce::String text;
            if (!value (text))
                return false;
            if (!readWhole (text, out) || out < low || out > high)
            {
                error = arg + " takes " + what + ", not '" + text + "'";
                return false;
            }
            return true;
        };

        juce::String v;

        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--list-params")
            o.listParams = true;
        else if (arg == "--quiet" || arg == "-q")
            o.quiet = true;
        else if (arg == "--midi")
        {
            if (!value (v))
                return {};
            o.midiFile = cwd.getChildFile (v);
        }
        else if (arg == "--rhythm")
        {
            long long bars = 0;
            if (!whole (bars, 1, 10000, "a number of bars from 1 to 10000"))
                return {};
            o.rhythmBars = static_cast<int> (bars);
        }
        else if (arg == "--bpm")
        {
            if (!number (o.bpm, 1.0, 999.0, "a tempo from 1 to 999"))
                return {};
        }
        else if (arg == "--time-sig")
        {
            if (!value (v))
                return {};
            long long n = 0, d = 0;
            if (!readWhole (v.upToFirstOccurrenceOf ("/", false, false), n) ||
                !readWhole (v.fromFirstOccurrenceOf ("/", false, false), d) || n < 1 || n > 64 || d < 1 ||
                !juce::isPowerOfTwo (d) || d > 64)
            {
                error = "--time-sig takes N/D such as 4/4 or 6/8, not '" + v + "'";
                return {};
            }
            o.timeSigNumerator = static_cast<int> (n);
            o.timeSigDenominator = static_cast<int> (d);
        }
        else if (arg == "--set")
        {
            if (!value (v))
                return {};
            if (!v.containsChar ('='))
            {
                error = "--set takes ID=TEXT, not '" + v + "'";
                return {};
            }
            o.settings.emplace_back (v.upToFirstOccurrenceOf ("=", false, false).trim(),
                                     v.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--state" || arg == "--save-state" || arg == "--out" || arg == "--plugin" ||
                 arg == "--library" || arg == "--export-pattern")
        {
            if (!value (v))
                return {};
            const auto file = cwd.getChildFile (v);
            if (arg == "--export-pattern")
                o.exportPatternFile = file;
            else if (arg == "--state")
                o.stateFile = file;
            else if (arg == "--save-state")
                o.saveStateFile = file;
            else if (arg == "--out")
            {
                o.outFile = file;
                outGiven = true;
            }
            else if (arg == "--plugin")
                o.pluginFile = file;
            else
                o.libraryFile = file;
        }
        else if (arg == "--rate")
        {
            if (!number (o.sampleRate, 8000.0, 384000.0, "a sample rate from 8000 to 384000"))
                return {};
        }
        else if (arg == "--block")
        {
            long long n = 0;
            if (!whole (n, 1, 65536, "a block size from 1 to 65536"))
                return {};
            o.blockSize = static_cast<int> (n);
        }
        else if (arg == "--tail")
        {
            if (!number (o.tailSeconds, 0.0, 600.0, "seconds from 0 to 600"))
                return {};
        }
        else if (arg == "--seed")
        {
            long long n = 0;
            if (!whole (n, 0, 0xFFFFFFFFLL, "a whole number from 0 to 4294967295"))
                return {};
            o.seed = static_cast<unsigned> (n);
        }
        else
        {
            error = "unknown option '" + arg + "' (see --help)";
            return {};
        }
    }

    if (o.help || o.listParams)
        return o;

    const bool exportsPattern = o.exportPatternFile != juce::File();
    if (exportsPattern && (o.midiFile != juce::File() || o.rhythmBars > 0 || outGiven || o.pluginFile != juce::File()))
    {
        error = "--export-pattern writes only the pattern's MIDI file: leave out --midi, --rhythm, --out and --plugin";
        return {};
    }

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

    if (o.pluginFile != juce::File() && !o.pluginFile.exists())
    {
        error = "plug-in not found: " + o.pluginFile.getFullPathName();
        return {};
    }

    return o;
}
