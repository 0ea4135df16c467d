// ostinel-render: plays Ostinel offline from a MIDI file or its auto-rhythm
// and writes a 24-bit WAV. Run with --help for the options.

#include "MidiSchedule.h"
#include "OfflineRender.h"
#include "OutputFile.h"
#include "ReachableGroups.h"
#include "RenderOptions.h"

#include "ground/ParameterIDs.h"
#include "ground/ParameterTexts.h"
#include "plugin/OstinelProcessor.h"
#include "plugin/ParameterLayout.h"
#include "plugin/RandomSeedInterface.h"
#include "prefs/UserPresets.h"
#include "rhythm/PatternMidi.h"
#include "samples/LibraryLocation.h"
#include "samples/SampleManager.h"

#include "common/TerminalProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace
{
constexpr int usageError = 2;
constexpr int runtimeError = 1;

int fail (int code, const juce::String& message)
{
    std::cerr << "ostinel-render: " << message << std::endl;
    return code;
}

juce::String validIds (juce::AudioProcessor& p)
{
    juce::StringArray ids;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            ids.add (ranged->paramID);
    return ids.joinIntoString (", ");
}

// Whether a parameter reads words (its choices) rather than numbers.
bool takesWords (const juce::RangedAudioParameter& param) { return std::isnan (readTypedValue (param.paramID, "0")); }

// A parameter's range in the texts --set reads: its choices' words, or its
// lowest and highest value with the unit ("0% to 100%", "-inf dB to +6.20 dB").
juce::String rangeOf (juce::RangedAudioParameter& param)
{
    if (!takesWords (param))
        return param.getText (0.0f, 100) + " to " + param.getText (1.0f, 100);

    juce::StringArray words;
    const int steps = std::clamp (param.getNumSteps(), 1, 16);
    for (int i = 0; i < steps; ++i)
        words.addIfNotAlreadyThere (
            param.getText (static_cast<float> (i) / static_cast<float> (std::max (1, steps - 1)), 100));
    return words.joinIntoString (", ");
}

// What a parameter takes, for the message when its text is refused.
juce::String whatItTakes (juce::RangedAudioParameter& param)
{
    return (takesWords (param) ? "one of " : "a number from ") + rangeOf (param);
}

// Whether a typed value lies beyond the range by more than its texts show:
// the limits' own texts read back a hair beyond the range ("+6.20 dB" is
// 1.00002), and are the limits all the same.
bool isOutsideRange (juce::RangedAudioParameter& param, float plain)
{
    const auto& range = param.getNormalisableRange();
    const auto shown = [&] (float normalised)
    {
        const float read = readTypedValue (param.paramID, param.getText (normalised, 100));
        return std::isnan (read) ? param.convertFrom0to1 (normalised) : read;
    };
    return plain < std::min (range.start, shown (0.0f)) || plain > std::max (range.end, shown (1.0f));
}

// A plain value with up to four decimals and no trailing zeros.
juce::String shortNumber (float value)
{
    auto text = juce::String (value, 4);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? "0" : text;
}

// A bare number that lies within the parameter's plain range but reads as
// another value ("spread=1" is 1%, not the whole range) may have been meant
// as the plain value: the line says what was set, and how to write the other.
juce::String noteOnBareNumber (juce::RangedAudioParameter& param, const juce::String& text, float plain)
{
    const double number = ParameterTexts::readTypedNumber (text);
    const auto& range = param.getNormalisableRange();
    if (std::isnan (number) || number < range.start || number > range.end ||
        std::abs (number - static_cast<double> (plain)) < 1e-6)
        return {};

    const auto other = param.getText (param.convertTo0to1 (static_cast<float> (number)), 100);
    auto otherSetting = param.paramID + "=" + other;
    if (otherSetting.containsChar (' '))
        otherSetting = otherSetting.quoted();
    return param.paramID + " = " + param.getCurrentValueAsText() + " (" +
           shortNumber (param.convertFrom0to1 (param.getValue())) + "); for " + other + ", write --set " + otherSetting;
}

// A key as its number and note name ("39 (D#)"), the octave left out: hosts
// number octaves differently.
juce::String keyName (int key)
{
    return juce::String (key) + " (" + juce::MidiMessage::getMidiNoteName (key, true, false, 3) + ")";
}

// What the tool says about the notes of a MIDI file: an error when none of
// them plays and the rhythm is silent too (returned), else notes on standard
// error about ignored notes and the auto-rhythm's own claps.
juce::String checkMidiNotes (const MidiSchedule& schedule, const juce::File& file, bool rhythmSounds, bool rhythmChosen)
{
    static constexpr const char* whatPlays = "Ostinel plays C, D, E and F in any octave";
    const auto count = schedule.countNotes();
    juce::StringArray keys;
    for (const int key : count.silentKeys)
        keys.add (keyName (key));
    const auto name = file.getFileName();

    if (count.playing == 0)
    {
        const auto notes = count.notes == 0   ? name + " holds no notes"
                           : count.notes == 1 ? "the one note in " + name + " plays no clap (key " + keys[0] + ")"
                                              : "none of the " + juce::String (count.notes) + " notes in " + name +
                                                    " plays a clap (keys " + keys.joinIntoString (", ") + ")";
        const auto message = notes + "; " + whatPlays;
        if (!rhythmSounds)
            return message;
        std::cerr << "ostinel-render: " << message << ", so only the auto-rhythm sounds" << std::endl;
    }
    else if (count.playing < count.notes)
    {
        std::cerr << "ostinel-render: " << count.notes - count.playing << " of " << count.notes << " notes in " << name
                  << " play no clap and are left out (keys " << keys.joinIntoString (", ") << "); " << whatPlays
                  << std::endl;
    }

    if (rhythmSounds && !rhythmChosen)
        std::cerr << "ostinel-render: the auto-rhythm is on and adds its claps to the file's notes "
                     "(--set auto_rhythm=Off renders the file alone)"
                  << std::endl;
    return {};
}

// Waits for the shared library of recorded claps; false (with the library's
// own message) when it cannot be loaded.
bool waitForLibrary (SampleManager& library, bool quiet, juce::String& error)
{
    TerminalProgress progress ("Loading claps", !quiet);

    while (true)
    {
        const int state = library.getState();
        progress.update (library.getProgress());

        if (state == SampleManager::loaded)
            return true;

        if (state == SampleManager::failed)
        {
            progress.finish();
            // The library's messages speak to plug-in users ("please reinstall
            // plugin"); here the file is the user's own choice, so it is named.
            const auto message = library.getErrorMessage().replace ("\n", " ").replace (" Please reinstall.", "");
            const auto file = SampleManager::getDefaultDataFile();
            error = file == juce::File()
                        ? message
                        : "the clap library " + file.getFullPathName() + " could not be loaded: " + message;
            return false;
        }

        juce::Thread::sleep (20);
    }
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& file, double rate, int block,
                                                       juce::String& error)
{
    auto module = file;
#if JUCE_WINDOWS
    // The framework's Windows host opens the module inside a bundle, not the
    // bundle folder that hosts and installers name.
    if (file.isDirectory())
        module = file.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (file.getFileName());
#endif
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, module.getFullPathName());
    if (types.isEmpty())
    {
        error = "no VST3 plug-in in " + file.getFullPathName();
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], rate, block, error);
}

// Seeds the hosted instance's humanisation through its VST3 component
// (RandomSeedInterface); false when the module offers no such interface.
bool seedPlugin (juce::AudioPluginInstance& plugin, std::uint32_t seed)
{
    struct Seeder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            void* found = nullptr;
            if (component == nullptr ||
                component->queryInterface (RandomSeedInterface::iid, &found) != Steinberg::kResultOk ||
                found == nullptr)
                return;
            auto* seedable = static_cast<RandomSeedInterface*> (found);
            seedable->setRandomSeed (seed);
            seedable->release();
            seeded = true;
        }

        std::uint32_t seed = 0;
        bool seeded = false;
    } seeder;

    seeder.seed = seed;
    plugin.getExtensions (seeder);
    return seeder.seeded;
}

// The size a WAV file's header promises: its RIFF chunk and the 8 bytes
// before it; -1 when the file has no RIFF header (a 64-bit RF64 one is
// taken at its length).
juce::int64 promisedWavSize (const juce::File& file)
{
    juce::FileInputStream in (file);
    char id[4] = {};
    if (!in.openedOk() || in.read (id, 4) != 4)
        return -1;
    if (std::memcmp (id, "RF64", 4) == 0)
        return file.getSize();
    if (std::memcmp (id, "RIFF", 4) != 0)
        return -1;
    return static_cast<juce::int64> (static_cast<juce::uint32> (in.readInt())) + 8;
}

// The file --preset names when no factory preset has that name.
juce::File presetFileOf (const RenderOptions& o)
{
    return o.preset.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (o.preset);
}

// Applies the factory preset of this name (any case), or else the preset
// file it names; false, saying why, when it is neither.
bool applyPreset (OstinelProcessor& processor, const RenderOptions& o, juce::String& error)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i).equalsIgnoreCase (o.preset.trim()))
        {
            processor.setCurrentProgram (i);
            return true;
        }

    const auto file = presetFileOf (o);
    if (!file.exists())
    {
        error =
            "no factory preset is named '" + o.preset + "' and no such file exists (--list-presets lists the names)";
        return false;
    }

    const auto loaded = UserPresets::load (file);
    if (!loaded.preset.has_value())
    {
        // A saved state is the other file a musician may have at hand.
        juce::MemoryBlock block;
        if (file.getSize() <= StateXml::maxBlockBytes && file.loadFileAsData (block) &&
            StateXml::read (block.getData(), static_cast<int> (block.getSize())).xml != nullptr)
            error = file.getFullPathName() + " is a saved state, not a preset: give it with --state";
        else
            error = "not an Ostinel preset (" + loaded.error + "): " + file.getFullPathName();
        return false;
    }
    processor.applyUserPreset (*loaded.preset);
    return true;
}

} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto parsed = parseRenderOptions (args, error);
    if (!parsed)
        return fail (usageError, error);

    const auto& o = *parsed;
    if (o.help)
    {
        std::cout << renderUsage();
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;

    if (o.listPresets)
    {
        // The names --preset takes, in program order.
        OstinelProcessor processor;
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            std::cout << processor.getProgramName (i) << "\n";
        return 0;
    }

    // Outputs are checked before anything is read or rendered: never a
    // directory, a link, a device or an input, and never two the same.
    {
        const juce::Array<juce::File> inputs{o.midiFile, o.stateFile, presetFileOf (o), o.libraryFile, o.pluginFile};
        juce::Array<juce::File> outputs{o.exportPatternFile, o.saveStateFile};
        if (o.exportPatternFile == juce::File() && !o.listParams)
            outputs.add (o.outFile);
        for (int i = 0; i < outputs.size(); ++i)
        {
            if (outputs[i] == juce::File())
                continue;
            if (const auto problem = OutputFile::problemWith (outputs[i], inputs); problem.isNotEmpty())
                return fail (usageError, "cannot write there: " + problem);
            for (int j = i + 1; j < outputs.size(); ++j)
                if (outputs[j] == outputs[i])
                    return fail (usageError, "two outputs to one file: " + outputs[i].getFullPathName());
        }
    }

    if (o.exportPatternFile != juce::File())
    {
        // The pattern needs only parameters: no clap library is read.
        SampleManager::setDefaultDataFileOverride (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ostinel-render-no-library"));
    }
    else if (o.pluginFile != juce::File())
    {
        // A hosted plug-in always reads the installed library.
        if (o.libraryFile != juce::File())
            return fail (usageError, "--library cannot be used with --plugin: the plug-in reads the installed library");

        const auto installed = SampleManager::getDefaultDataFile();
        if (installed == juce::File())
            return fail (runtimeError,
                         LibraryLocation::notFoundMessage (LibraryLocation::installed()).replace ("\n", " "));
        if (!installed.existsAsFile())
            return fail (runtimeError,
                         "the clap library could not be loaded: Missing file: " + installed.getFullPathName());

        // This process's own instance then only holds parameters and states:
        // point its library at nothing so it does not decode a second copy.
        SampleManager::setDefaultDataFileOverride (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ostinel-render-no-library"));
    }
    else if (o.libraryFile != juce::File())
    {
        if (o.libraryFile.isDirectory())
            return fail (usageError, "clap library " + o.libraryFile.getFullPathName() + " is a directory");
        if (!o.libraryFile.existsAsFile())
            return fail (usageError, "clap library not found: " + o.libraryFile.getFullPathName());
        SampleManager::setDefaultDataFileOverride (o.libraryFile);
    }

    MidiSchedule schedule;
    if (o.midiFile != juce::File())
    {
        if (!schedule.loadMidiFile (o.midiFile, o.sampleRate, error))
            return fail (usageError, error);
    }
    else
    {
        schedule.makeRhythm (o.rhythmBars, o.bpm, o.timeSigNumerator, o.timeSigDenominator, o.sampleRate);
    }

    // The in-process instance holds the settings in every mode: states and
    // texts are read by it, and a hosted plug-in takes its parameter values.
    auto processor = std::make_unique<OstinelProcessor>();
    auto& tree = processor->getParameterTree();

    if (o.stateFile != juce::File())
    {
        // Read at most one byte more than a state may have, so a huge file
        // or a device is refused without reading it whole.
        juce::MemoryBlock block;
        const auto path = o.stateFile.getFullPathName();
        if (o.stateFile.isDirectory())
            return fail (usageError, "state file " + path + " is a directory");
        juce::FileInputStream in (o.stateFile);
        if (!in.openedOk())
            return fail (usageError, "cannot read state file " + path);
        in.readIntoMemoryBlock (block, StateXml::maxBlockBytes + 1);
        if (block.getSize() > static_cast<size_t> (StateXml::maxBlockBytes))
            return fail (usageError, "not an Ostinel state (larger than " + juce::String (StateXml::maxBlockBytes) +
                                         " bytes): " + path);

        const auto [xml, stateError] = StateXml::read (block.getData(), static_cast<int> (block.getSize()));
        if (xml == nullptr &&
            PresetDocument::read (std::string_view (static_cast<const char*> (block.getData()), block.getSize()))
                .preset.has_value())
            return fail (usageError, path + " is a preset file, not a saved state: give it with --preset");
        if (xml == nullptr)
            return fail (usageError, "not an Ostinel state (" + stateError + "): " + path);
        if (!xml->getTagName().equalsIgnoreCase (OstinelProcessor::stateType))
            return fail (usageError, "not an Ostinel state: " + path);

        processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    if (o.preset.isNotEmpty() && !applyPreset (*processor, o, error))
        return fail (usageError, error);

    for (const auto& [id, text] : o.settings)
    {
        auto* param = tree.getParameter (id);
        if (param == nullptr)
            return fail (usageError, "unknown parameter ID '" + id + "'; valid IDs: " + validIds (*processor));
        // The text is read as the parameter reads typed text; a number beyond
        // the range is clamped, as in a host's value box, and said so.
        const float plain = readTypedValue (id, text);
        if (std::isnan (plain))
            return fail (usageError, "parameter '" + id + "' does not accept the text '" + text + "'; it takes " +
                                         whatItTakes (*param));
        const auto& range = param->getNormalisableRange();
        param->setValueNotifyingHost (param->convertTo0to1 (std::clamp (plain, range.start, range.end)));
        if (isOutsideRange (*param, plain))
            std::cerr << "ostinel-render: warning: '" << text << "' is outside the range of '" << id << "'; set to "
                      << param->getCurrentValueAsText() << std::endl;
        else if (const auto note = noteOnBareNumber (*param, text, plain); note.isNotEmpty())
            std::cerr << "ostinel-render: " << note << std::endl;
    }

    if (o.listParams)
    {
        for (auto* p : processor->getParameters())
            if (auto* param = dynamic_cast<juce::RangedAudioParameter*> (p))
                std::cout << param->paramID << "\t" << param->getName (100) << "\t" << rangeOf (*param) << "\tdefault "
                          << param->getText (param->getDefaultValue(), 100) << "\tnow "
                          << param->getCurrentValueAsText() << "\n";
        return 0;
    }

    if (o.midiFile != juce::File())
    {
        const bool rhythmChosen =
            std::any_of (o.settings.begin(), o.settings.end(),
                         [] (const auto& setting) { return setting.first == ParamIDs::autoRhythm; });
        if (const auto silent = checkMidiNotes (schedule, o.midiFile, rhythmMakesSound (tree), rhythmChosen);
            silent.isNotEmpty())
            return fail (runtimeError, silent);
    }

    if (o.saveStateFile != juce::File())
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        if (!OutputFile::writeAtomically (o.saveStateFile, block, error))
            return fail (runtimeError, error);
    }

    if (o.exportPatternFile != juce::File())
    {
        // The same bytes the editor's drag button writes, at the given tempo
        // and time signature.
        const auto pattern =
            PatternMidi::fromParameters (tree, static_cast<float> (o.bpm), o.timeSigNumerator, o.timeSigDenominator);
        if (!OutputFile::writeAtomically (o.exportPatternFile, pattern.toFileBytes(), error))
            return fail (runtimeError, error);
        std::cout << "Wrote the pattern to " << o.exportPatternFile.getFullPathName() << std::endl;
        return 0;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    if (o.pluginFile == juce::File())
    {
        // Only what the music can play is decoded (the plug-in itself loads
        // every clap type, since a musician may play any note).
        processor->getSampleManager().restrictToGroups (reachableGroups (schedule, tree));
        // Decoded here and now: the plug-in's loading thread first pauses for
        // its host, a wait a command-line render has no use for.
        processor->getSampleManager().loadAll (0);
        processor->setNonRealtime (true);
        processor->prepareToPlay (o.sampleRate, o.blockSize);
        if (!waitForLibrary (processor->getSampleManager(), o.quiet, error))
            return fail (runtimeError, error);
    }
    else
    {
        plugin = loadPlugin (o.pluginFile, o.sampleRate, o.blockSize, error);
        if (plugin == nullptr)
            return fail (runtimeError, "cannot load plug-in " + o.pluginFile.getFullPathName() + ": " + error);

        // Rendering offline, the plug-in waits for its own clap library
        // before its first block, as it does for any host's export.
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (o.sampleRate, o.blockSize);

        const auto& ours = processor->getParameters();
        const auto& theirs = plugin->getParameters();
        for (int i = 0; i < ours.size() && i < theirs.size(); ++i)
            theirs[i]->setValueNotifyingHost (ours[i]->getValue());
    }

    if (o.seed)
    {
        if (plugin == nullptr)
            processor->setRandomSeed (*o.seed);
        else if (!seedPlugin (*plugin, *o.seed))
            return fail (runtimeError, "--seed: the plug-in " + o.pluginFile.getFullPathName() +
                                           " takes no seed, so its render could not be reproduced");
    }

    const auto tail = static_cast<juce::int64> (o.tailSeconds * o.sampleRate);
    const auto total = schedule.getMusicLength() + tail;

    // 24-bit stereo, and room for the header: refused at once when the
    // volume cannot take it, rather than after minutes of rendering.
    const auto needed = total * 6 + 4096;
    if (const auto free = OutputFile::bytesFreeBeside (o.outFile); needed > free)
        return fail (runtimeError, "not enough space for " + o.outFile.getFullPathName() + ": the render needs " +
                                       juce::File::descriptionOfSizeInBytes (needed) + ", " +
                                       juce::File::descriptionOfSizeInBytes (free) + " are free");

    OutputFile::Temporary temp (o.outFile);
    bool ok = false;
    double renderCpuSeconds = 0.0;
    OfflineRender::Clipping clipping;
    {
        auto stream = temp.createStream();
        if (stream == nullptr)
            return fail (runtimeError, "cannot write " + o.outFile.getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), o.sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
            return fail (runtimeError, "cannot write " + o.outFile.getFullPathName());
        stream.release(); // the writer owns the stream now

        juce::AudioProcessor& target = plugin != nullptr ? static_cast<juce::AudioProcessor&> (*plugin) : *processor;
        const auto cpuStart = std::clock();
        TerminalProgress progress ("Rendering", !o.quiet, 2000);
        ok = OfflineRender::run (
            target, schedule, total, o.blockSize, *writer, error,
            [&progress] (double fraction) { progress.update (fraction); }, &clipping);
        progress.finish();
        renderCpuSeconds = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    }

    // The writer completed the header as it closed the file: the file must
    // be as long as its header says.
    if (!ok || !temp.commit (promisedWavSize (temp.getFile()), error))
        return fail (runtimeError, error.isNotEmpty() ? error : "cannot write " + o.outFile.getFullPathName());

    // The file holds these samples at full scale: the render sounds distorted.
    if (clipping.samples > 0)
        std::cerr << "ostinel-render: warning: the output clips: " << clipping.samples
                  << " samples beyond full scale, the loudest "
                  << juce::String (juce::Decibels::gainToDecibels (clipping.peak), 2)
                  << " dB over it; lower the volume by that much" << std::endl;

    const double audioSeconds = static_cast<double> (total) / o.sampleRate;
    std::cout << "Wrote " << juce::String (audioSeconds, 2) << " s to " << o.outFile.getFullPathName() << std::endl;
    // Rendering only (loading excluded), for the performance comparisons.
    std::cout << "Render CPU time " << juce::String (renderCpuSeconds, 3)
              << " s: " << juce::String (renderCpuSeconds > 0.0 ? audioSeconds / renderCpuSeconds : 0.0, 1)
              << "x real time" << std::endl;
    return 0;
}
