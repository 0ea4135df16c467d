/*
 * Edits and checks the Turtle text of the plug-in description by plain string search, not by
 * parsing it. choicesOf computes each discrete parameter's real choice values from the processor.
 * withChoiceValuesInRange finds that parameter's block with findBlock and its "rdf:value" spans
 * with findValueTexts, then replaces those spans with the values. withMailtoAddress rewrites the
 * foaf:mbox line. checkPortOrder fetches each port entry by its lv2:index and checks its type
 * text. Problems come back as text; nothing throws.
 */
#include "formats/lv2/ScalePoints.h"

namespace lv2
{
namespace
{
// The parameter's block: from its subject line to the " ." that ends it.
juce::Range<int> findBlock (const juce::String& text, const juce::String& iri)
{
    // The trailing newline keeps "plug:gain" from matching "plug:gain2", and the leading newline
    // that is searched for below keeps it from matching the end of a longer name.
    const auto subject = "plug:" + iri + "\n";
    int start = text.startsWith (subject) ? 0 : -1;
    if (start < 0)
        if (const int at = text.indexOf ("\n" + subject); at >= 0)
            start = at + 1;

    if (start < 0)
        return {};

    // The first " .\n" after the subject ends the block; the block excludes " .".
    const int end = text.indexOf (start, " .\n");
    return end < 0 ? juce::Range<int>{} : juce::Range<int>{start, end};
}

// Positions of the value texts (after "rdf:value ", up to " ;") in the block.
std::vector<juce::Range<int>> findValueTexts (const juce::String& text, juce::Range<int> block)
{
    static const juce::String key = "rdf:value ";
    std::vector<juce::Range<int>> found;

    // The search starts at the block's start and stops once a match lies at or past the block's
    // end.
    for (int at = text.indexOf (block.getStart(), key); at >= 0 && at < block.getEnd(); at = text.indexOf (at + 1, key))
    {
        const int valueStart = at + key.length();
        const int valueEnd = text.indexOf (valueStart, " ;");
        // A value whose " ;" is found only past the block (the last statement ends in " ."
        // instead) ends the scan.
        if (valueEnd < 0 || valueEnd > block.getEnd())
            break;
        found.push_back ({valueStart, valueEnd});
    }

    return found;
}

// The port entry ("[ ... ]") that holds "lv2:index N ;", or an empty text.
juce::String portWithIndex (const juce::String& text, int index)
{
    // The " ;" keeps "lv2:index 1 ;" from matching "lv2:index 10 ;".
    const int at = text.indexOf ("lv2:index " + juce::String (index) + " ;");
    if (at < 0)
        return {};
    // The nearest '[' before the index line and the next ']' after it bound the entry; the ']'
    // itself is left out.
    const int start = text.substring (0, at).lastIndexOfChar ('[');
    const int end = text.indexOfChar (at, ']');
    return start < 0 || end < 0 ? juce::String() : text.substring (start, end);
}
} // namespace

std::vector<ParameterChoices> choicesOf (const juce::AudioProcessor& processor)
{
    // The same parameters for which the framework's writer lists choices.
    constexpr int stepLimit = 1000;
    std::vector<ParameterChoices> result;

    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        const int numSteps = parameter->getNumSteps();
        // Non-ranged, continuous and single-step parameters are skipped, as are those with 1000
        // steps or more.
        if (ranged == nullptr || !parameter->isDiscrete() || numSteps < 2 || numSteps >= stepLimit)
            continue;

        // The description names a parameter by its ID, escaped as a URI part.
        ParameterChoices choices;
        choices.iri = juce::URL::addEscapeChars (ranged->paramID, true);
        // Steps are spread evenly over 0 to 1: with 3 steps, i/(3−1) gives 0, 0.5 and 1, which on
        // a linear range of 0 to 10 become 0, 5 and 10.
        for (int i = 0; i < numSteps; ++i)
            choices.values.push_back (
                ranged->convertFrom0to1 (static_cast<float> (i) / static_cast<float> (numSteps - 1)));
        result.push_back (std::move (choices));
    }

    return result;
}

MendedDescription withChoiceValuesInRange (const juce::String& description,
                                           const std::vector<ParameterChoices>& choices)
{
    // The text is copied and then edited in place; problems start empty.
    MendedDescription mended{description, {}};
    auto& text = mended.text;

    for (const auto& parameter : choices)
    {
        const auto block = findBlock (text, parameter.iri);
        if (block.isEmpty())
        {
            mended.problems.add ("no block \"plug:" + parameter.iri + "\" ending in \" .\"");
            continue;
        }

        const auto valueTexts = findValueTexts (text, block);
        // On a count mismatch the block stays untouched, since pairing values by position would be
        // wrong.
        if (valueTexts.size() != parameter.values.size())
        {
            mended.problems.add ("plug:" + parameter.iri + " lists " + juce::String (valueTexts.size()) +
                                 " \"rdf:value\" scale points, " + juce::String (parameter.values.size()) +
                                 " expected");
            continue;
        }

        // From the last to the first, so earlier positions stay valid.
        for (size_t i = valueTexts.size(); i-- > 0;)
            text = text.replaceSection (valueTexts[i].getStart(), valueTexts[i].getLength(),
                                        juce::String (parameter.values[i]));
    }

    return mended;
}

MendedDescription withMailtoAddress (const juce::String& description, const juce::String& email)
{
    const auto bare = "foaf:mbox <" + email + ">";
    const auto mailto = "foaf:mbox <mailto:" + email + ">";
    // Checked first, so a second call on an already mended text returns it unchanged with no
    // problem.
    if (description.contains (mailto))
        return {description, {}};
    if (!description.contains (bare))
        return {description, {"no \"" + bare + "\""}};
    // replace changes every occurrence of the bare line.
    return {description.replace (bare, mailto), {}};
}

juce::String checkPortOrder (const juce::String& description, int firstAtomPort)
{
    const auto expect = [&] (int index, const char* kind) -> juce::String
    {
        // A missing index yields an empty entry, which contains nothing, so it is reported too.
        if (portWithIndex (description, index).contains (kind))
            return {};
        return "port " + juce::String (index) + " is not \"" + kind + "\"";
    };

    // Example: with firstAtomPort 2, ports 0 and 1 must be audio, 2 the atom input and 3 the atom
    // output; the first mismatch is returned.
    for (int i = 0; i < firstAtomPort; ++i)
        if (auto problem = expect (i, "lv2:AudioPort"); problem.isNotEmpty())
            return problem;

    if (auto problem = expect (firstAtomPort, "a lv2:InputPort , atom:AtomPort"); problem.isNotEmpty())
        return problem;
    return expect (firstAtomPort + 1, "a lv2:OutputPort , atom:AtomPort");
}
} // namespace lv2
