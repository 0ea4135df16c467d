// The factory presets as data and as the processor's programs, selected from
// the message thread and from others.

#include "ground/ParameterIDs.h"
#include "ground/StrictXml.h"
#include "plugin/FactoryPresets.h"
#include "plugin/OstinelProcessor.h"
#include "plugin/ParameterLayout.h"
#include "plugin/PresetDocument.h"
#include "plugin/StateXml.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The saved state as bytes; the tests compare these blocks byte for byte.
juce::MemoryBlock stateOf (OstinelProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Each parameter's normalised value, in getParameters order. The tests compare these lists element
// by element with a preset's values, so equality means every parameter matches.
std::vector<float> valuesOf (OstinelProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

std::vector<float> valuesOf (const PresetValues& preset) { return {preset.values.begin(), preset.values.end()}; }

// The 1-based sixteenths of a pattern that clap.
std::vector<int> stepsOf (const PresetValues& preset, int pattern)
{
    // Step values follow the main parameters, numSteps to a pattern, so step s of pattern p sits
    // at numMainParameters + p * numSteps + s. Any value above zero counts as a clap.
    std::vector<int> steps;
    for (int s = 0; s < ParamIDs::numSteps; ++s)
        if (preset.values[static_cast<size_t> (ParamIDs::numMainParameters + pattern * ParamIDs::numSteps + s)] > 0.0f)
            steps.push_back (s + 1);
    return steps;
}

// A missing name records a non-fatal failure and returns the first preset, so the caller's checks
// still run and report against it.
const PresetValues& factory (const char* name)
{
    for (const auto& preset : FactoryPresets::all())
        if (preset.name == name)
            return preset;
    ADD_FAILURE() << "no factory preset " << name;
    return FactoryPresets::all().front();
}

// Counts the change messages the host and the controls get.
struct ChangeCounter : juce::AudioProcessorParameter::Listener
{
    // Every value change counts, from whichever thread announces it; the counter is atomic so the
    // test thread can read it during that.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    std::atomic<int> changes{0};
};
} // namespace

TEST (FactoryPresets, EveryFileIsACompleteNamedStateInMenuOrder)
{
    const auto files = FactoryPresets::files();
    const auto& presets = FactoryPresets::all();
    ASSERT_GE (presets.size(), 16u);
    // A factory file that does not read leaves no preset, so the two counts differ.
    ASSERT_EQ (files.size(), presets.size()) << "a factory file does not read";

    std::set<juce::String> names;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto& name = presets[i].name;
        // Names must differ even when case is ignored.
        EXPECT_TRUE (names.insert (name.toLowerCase()).second) << "two presets named " << name;

        // "NN-words-of-the-name.xml", numbered from 01 without gaps.
        juce::String slug;
        // Letters and digits are kept in lower case and everything else becomes a hyphen, with
        // runs of hyphens collapsed. Preset index 9, "Trap Snap Roll", must therefore be
        // "10-trap-snap-roll.xml".
        for (auto c : name.toLowerCase())
            slug << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : "-");
        while (slug.contains ("--"))
            slug = slug.replace ("--", "-");
        EXPECT_EQ (files[i].fileName, juce::String (i + 1).paddedLeft ('0', 2) + "-" + slug + ".xml");

        // Every parameter exactly once: a value the reader would skip is a mistake.
        const auto [root, error] = StrictXml::read (files[i].text);
        ASSERT_NE (root, nullptr) << error;
        std::set<juce::String> ids;
        // Each child's id may appear once. The count check below, together with the per-id lookup,
        // then proves the set is exactly the parameter IDs.
        for (const auto* child : root->getChildIterator())
            EXPECT_TRUE (ids.insert (child->getStringAttribute ("id")).second) << files[i].fileName;
        EXPECT_EQ (ids.size(), static_cast<size_t> (ParamIDs::numParameters)) << files[i].fileName;
        for (int p = 0; p < ParamIDs::numParameters; ++p)
            EXPECT_EQ (ids.count (parameterIDAt (p)), 1u) << files[i].fileName << " " << parameterIDAt (p);
    }
}

// The rhythms the names promise, in 1-based sixteenths of pattern A.
TEST (FactoryPresets, RhythmsAreTheOnesTheirNamesPromise)
{
    struct Case
    {
        const char* name;
        std::vector<int> patternA;
    };
    const Case cases[]{
        {"Gospel Choir", {5, 13}},              // beats 2 and 4
        {"Halftime Clap", {9}},                 // beat 3
        {"Dembow", {4, 7, 12, 15}},             // the dembow sixteenths
        {"Offbeat Skank", {3, 7, 11, 15}},      // every offbeat eighth
        {"Son Clave", {1, 4, 7, 11, 13}},       // three-two clave
        {"Four on the Floor", {1, 5, 9, 13}},   // every beat
        {"Trap Snap Roll", {9, 14, 15, 16}},    // beat 3, then a roll into the bar
        {"House Ghost Claps", {5, 11, 13, 16}}, // backbeat and ghosts
    };
    for (const auto& c : cases)
        EXPECT_EQ (stepsOf (factory (c.name), 0), c.patternA) << c.name;

    // The roll rises into the next bar, to an accent on its last sixteenth
    // (its softer hits are Mid: a Soft step would not be heard).
    const auto& roll = factory ("Trap Snap Roll").values;
    // Reads pattern A's value at a 1-based sixteenth; pattern A's steps come right after the main
    // parameters.
    const auto level = [&roll] (int sixteenth)
    { return roll[static_cast<size_t> (ParamIDs::numMainParameters + sixteenth - 1)]; };
    EXPECT_LE (level (14), level (15));
    EXPECT_LT (level (15), level (16));
}

TEST (Programs, DefaultFirstThenTheFactoryPresets)
{
    OstinelProcessor processor;
    const auto& presets = FactoryPresets::all();
    // Default is program 0, and factory preset i is program i + 1.
    ASSERT_EQ (processor.getNumPrograms(), 1 + static_cast<int> (presets.size()));
    EXPECT_EQ (processor.getProgramName (0), "Default");
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ (processor.getProgramName (static_cast<int> (i) + 1), presets[i].name);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Indices no program has change nothing.
    const auto before = stateOf (processor);
    // An index below zero, one past the end, and a very large index: each has an empty name,
    // selecting it leaves the current program at 0, and the state is unchanged.
    for (const int index : {-1, processor.getNumPrograms(), 1 << 30})
    {
        EXPECT_TRUE (processor.getProgramName (index).isEmpty());
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }
    EXPECT_EQ (stateOf (processor), before);
}

TEST (Programs, DefaultIsAFreshInstanceBitForBit)
{
    OstinelProcessor fresh;
    OstinelProcessor processor;
    // Programs 1, 6, 11 and so on are selected first, so the check shows that returning to 0
    // undoes a selection.
    for (int program = 1; program < processor.getNumPrograms(); program += 5)
        processor.setCurrentProgram (program);
    processor.setCurrentProgram (0);
    EXPECT_EQ (stateOf (processor), stateOf (fresh));
    EXPECT_EQ (valuesOf (processor), valuesOf (fresh));
}

TEST (Programs, EachSetsEveryValueAndTheSavedStateHoldsThem)
{
    OstinelProcessor processor;
    ChangeCounter counter;
    for (auto* parameter : processor.getParameters())
        parameter->addListener (&counter);

    for (int program = 1; program < processor.getNumPrograms(); ++program)
    {
        const auto& preset = *processor.getProgram (program);
        processor.setCurrentProgram (program);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (processor.getCurrentPresetName(), preset.name);
        // ASSERT stops here, so the reopening checks never run on wrong values.
        ASSERT_EQ (valuesOf (processor), valuesOf (preset)) << preset.name;

        // A project saved now reopens with the preset's sound and name.
        OstinelProcessor reopened;
        const auto state = stateOf (processor);
        reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (valuesOf (reopened), valuesOf (preset)) << preset.name;
        EXPECT_EQ (reopened.getCurrentProgram(), program);
        EXPECT_EQ (reopened.getCurrentPresetName(), preset.name);
        EXPECT_FALSE (reopened.currentSoundDiffersFromPreset()) << preset.name;
    }
    // On the message thread the host and the controls hear of every value at once.
    EXPECT_GE (counter.changes.load(), (processor.getNumPrograms() - 1) * ParamIDs::numParameters);

    // The counter is destroyed before the processor, so its registration is removed first.
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&counter);
}

TEST (Programs, AKnobTurnedAfterAProgramIsWhatASaveKeeps)
{
    OstinelProcessor processor;
    processor.setCurrentProgram (3);
    auto* volume = processor.getParameterTree().getParameter (ParamIDs::volume);
    volume->setValueNotifyingHost (0.2f);

    const auto state = stateOf (processor);
    OstinelProcessor reopened;
    reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    // Program 3's values, with only the volume replaced by the turned value.
    auto expected = valuesOf (*processor.getProgram (3));
    expected[static_cast<size_t> (volume->getParameterIndex())] = 0.2f;
    EXPECT_EQ (valuesOf (reopened), expected);
    // Named after the program, and marked as changed from it.
    EXPECT_EQ (reopened.getCurrentPresetName(), processor.getProgramName (3));
    EXPECT_TRUE (reopened.currentSoundDiffersFromPreset());
}

TEST (Programs, AUserPresetsNameSurvivesASaveAndStatesWithoutANameLoadAsBefore)
{
    // A copy of program 5's values under a user's own name.
    PresetValues mine = *OstinelProcessor().getProgram (5);
    mine.name = "My Solo";
    const auto volumeOf = [] (OstinelProcessor& p) { return p.getParameterTree().getParameter (ParamIDs::volume); };

    // Each case sets the processor up, then states the name, the user-preset flag and the changed
    // flag the reopened instance must report.
    struct Case
    {
        const char* what;
        std::function<void (OstinelProcessor&)> before;
        juce::String name;
        bool user, changed;
    };
    const std::vector<Case> cases{
        {"chosen", [&] (OstinelProcessor& p) { p.applyUserPreset (mine); }, "My Solo", true, false},
        {"chosen, then a knob turned",
         [&] (OstinelProcessor& p)
         {
             p.applyUserPreset (mine);
             volumeOf (p)->setValueNotifyingHost (0.2f);
         },
         "My Solo", true, true},
        {"its file deleted",
         [&] (OstinelProcessor& p)
         {
             p.applyUserPreset (mine);
             // The third case leaves the preset: its name is then empty, but the instance still
             // counts as on a user preset.
             p.leaveCurrentPreset();
         },
         "", true, false},
    };
    for (const auto& c : cases)
    {
        OstinelProcessor processor;
        c.before (processor);
        const auto state = stateOf (processor);

        // The block is one the reader of earlier versions takes whole (the
        // name is in attributes of the root, which it passes over).
        ASSERT_NE (StateXml::read (state.getData(), static_cast<int> (state.getSize())).xml, nullptr) << c.what;

        OstinelProcessor reopened;
        reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (valuesOf (reopened), valuesOf (processor)) << c.what;
        EXPECT_EQ (reopened.getCurrentPresetName(), c.name) << c.what;
        EXPECT_EQ (reopened.isUserPresetCurrent(), c.user) << c.what;
        EXPECT_EQ (reopened.currentSoundDiffersFromPreset(), c.changed) << c.what;

        // Saved again unchanged, the same block comes back.
        EXPECT_EQ (stateOf (reopened), state) << c.what;
    }

    // A state of an earlier version, without the attributes: the values, and
    // the name stays the instance's own.
    OstinelProcessor processor;
    processor.setCurrentProgram (4);
    // The bare tree state, written the way the plugin's earlier states were, with no name
    // attributes on it.
    auto xml = processor.getParameterTree().copyState().createXml();
    juce::MemoryBlock unnamed;
    juce::AudioProcessor::copyXmlToBinary (*xml, unnamed);
    OstinelProcessor reopened;
    reopened.setStateInformation (unnamed.getData(), static_cast<int> (unnamed.getSize()));
    EXPECT_EQ (valuesOf (reopened), valuesOf (*processor.getProgram (4)));
    // Such a state keeps the default program name and reads as changed, since it names no preset.
    EXPECT_EQ (reopened.getCurrentPresetName(), OstinelProcessor::defaultProgramName);
    EXPECT_TRUE (reopened.currentSoundDiffersFromPreset());
}

TEST (Programs, SelectedOnAnotherThreadAppliedAtOnceAndAnnouncedOnTheMessageThread)
{
    OstinelProcessor processor;
    ChangeCounter counter;
    for (auto* parameter : processor.getParameters())
        parameter->addListener (&counter);

    // The program is selected on another thread, and the join means the selection has returned
    // before the checks.
    std::thread ([&processor] { processor.setCurrentProgram (8); }).join();
    EXPECT_EQ (valuesOf (processor), valuesOf (*processor.getProgram (8)));
    EXPECT_EQ (processor.getCurrentProgram(), 8);
    // The engine has it already; the listeners hear of it on the message thread.
    EXPECT_EQ (static_cast<float> (processor.getSettings().getSoundIndex()),
               processor.getParameterTree().getRawParameterValue (ParamIDs::sound)->load());
    // No listener has been called yet; the change messages wait for the message thread.
    EXPECT_EQ (counter.changes.load(), 0);
    // Runs the message loop until every parameter has announced its change, or the 2000 limit
    // passes.
    EXPECT_TRUE (runMessageLoopUntil ([&counter] { return counter.changes.load() >= ParamIDs::numParameters; }, 2000));

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&counter);
}

// Validators select programs from several threads at once while the message
// thread does too: afterwards every value is one whole program's.
TEST (Programs, SelectedFromSeveralThreadsAtOnceEndAsOneWholeProgram)
{
    OstinelProcessor processor;
    const int count = processor.getNumPrograms();
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Four threads wait for go, then each selects 300 programs, while this thread selects 100
    // more.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&, t]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 300; ++i)
                {
                    // The thread number shifts the sequence, so the threads ask for different
                    // programs at the same moment.
                    processor.setCurrentProgram ((i * 7 + t * 5) % count);
                    // Even mid-race, the current program must be an index that has a name.
                    EXPECT_FALSE (processor.getProgramName (processor.getCurrentProgram()).isEmpty());
                }
            });
    go.store (true);
    for (int i = 0; i < 100; ++i)
        processor.setCurrentProgram ((i * 3) % count);
    for (auto& thread : threads)
        thread.join();

    // The final values must equal exactly one program's. That count relies on no two programs
    // sharing every value.
    const auto values = valuesOf (processor);
    int matches = 0;
    for (int program = 0; program < count; ++program)
        matches += values == valuesOf (*processor.getProgram (program)) ? 1 : 0;
    EXPECT_EQ (matches, 1);
    // Lets the announcements queued by the other threads be delivered before the processor goes
    // out of scope.
    runMessageLoop (100);
}

TEST (PresetDocument, WrittenPresetsReadBackWithTheirNameAndValues)
{
    OstinelProcessor processor;
    processor.setCurrentProgram (5);
    const auto state = processor.getParameterTree().copyState().createXml();

    // A name with surrounding spaces, a tab and a newline, a slash, quotes, XML's special
    // characters and a UTF-8 é.
    const auto typed = juce::String::fromUTF8 ("  Clap / \"quoted\" <&> caf\xc3\xa9\t\n ");
    const auto text = PresetDocument::write (typed, *state);
    const auto [preset, error] = PresetDocument::read (text.toStdString());
    ASSERT_TRUE (preset.has_value()) << error;
    // Only the surrounding whitespace is dropped; everything inside the name comes back as typed.
    EXPECT_EQ (preset->name, juce::String::fromUTF8 ("Clap / \"quoted\" <&> caf\xc3\xa9"));
    EXPECT_EQ (valuesOf (*preset), valuesOf (*processor.getProgram (5)));

    // The name goes no further than the preset: the state saved after
    // applying it is the plain state format.
    processor.applyUserPreset (*preset);
    EXPECT_EQ (processor.getCurrentPresetName(), preset->name);
    EXPECT_TRUE (processor.isUserPresetCurrent());
    const auto saved = processor.getParameterTree().copyState().createXml();
    // The tree state carries no attributes, so the preset's name does not end up in it.
    EXPECT_EQ (saved->getNumAttributes(), 0);
}

TEST (PresetDocument, RefusesWhatIsNotACompletePreset)
{
    const auto complete =
        PresetDocument::write ("Fine", *OstinelProcessor().getParameterTree().copyState().createXml()).toStdString();
    ASSERT_TRUE (PresetDocument::read (complete).preset.has_value());

    // Replaces the first occurrence of from. If from is absent, it records a failure and returns
    // the text unchanged, so that case would then fail on its own.
    const auto replaced = [&complete] (const std::string& from, const std::string& to)
    {
        auto text = complete;
        const auto at = text.find (from);
        EXPECT_NE (at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace (at, from.size(), to);
    };

    struct Case
    {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[]{
        {"empty", "", "empty"},
        {"oversized", complete + std::string (static_cast<size_t> (PresetDocument::maxBytes), ' '), "larger"},
        {"cut short", complete.substr (0, complete.size() / 2), "damaged"},
        {"another root", replaced ("<KV-7", "<PROPERTIES"), "damaged"},
        {"foreign document", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"scale\" val=\"1\"/></PROPERTIES>",
         "not a preset"},
        {"no name", replaced ("name=\"Fine\"", "kind=\"x\""), "no name"},
        {"blank name", replaced ("name=\"Fine\"", "name=\" \t\""), "no name"},
        {"a parameter missing", replaced ("id=\"volume\"", "id=\"volumes\""), "volume"},
        {"a value not a number", replaced ("id=\"clappers\" value=\"4.0\"", "id=\"clappers\" value=\"four\""),
         "clappers"},
        {"a value out of range", replaced ("id=\"clappers\" value=\"4.0\"", "id=\"clappers\" value=\"40\""),
         "clappers"},
        {"not a number at all", replaced ("id=\"clappers\" value=\"4.0\"", "id=\"clappers\" value=\"nan\""),
         "clappers"},
        {"binary", std::string ("\x89PNG\r\n\x1a\n\0\0\0", 11), "damaged"},
    };
    for (const auto& c : cases)
    {
        const auto [preset, error] = PresetDocument::read (c.text);
        EXPECT_FALSE (preset.has_value()) << c.what;
        // Each refusal's message must contain the case's word, so a reader can see why the preset
        // was refused.
        EXPECT_TRUE (error.contains (c.says)) << c.what << ": " << error;
    }
}
