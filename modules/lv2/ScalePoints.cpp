#include "modules/lv2/ScalePoints.h"

namespace lv2
{
namespace
{
// The parameter's block: from its subject line to the " ." that ends it.
juce::Range<int> findBlock (const juce::String& text, const juce::String& iri)
{
    const auto subject = "plug:" + iri + "\n";
    int start = text.startsWith (subject) ? 0 : -1;
    if (start < 0)
        if (const int at = text.indexOf ("\n" + subject); at >= 0)
            start = at + 1;

    if (start < 0)
        return {};

    const int end = text.indexOf (start, " .\n");
    return end < 0 ? juce::Range<int>{} : juce::Range<int>{start, end};
}

// Positions of the value texts (after "rdf:value ", up to " ;") in the block.
std::vector<juce::Range<int>> findValueTexts (const juce::String& text, juce::Range<int> block)
{
    static const juce::String key = "rdf:value ";
    std::vector<juce::Range<int>> found;

    for (int at = text.indexOf (block.getStart(), key); at >= 0 && at < block.getEnd(); at = text.indexOf (at + 1, key))
    {
        const int valueStart = at + key.length();
        const int valueEnd = text.indexOf (valueStart, " ;");
        if (valueEnd < 0 || valueEnd > block.getEnd())
            break;
        found.push_back ({valueStart, valueEnd});
    }

    return found;
}
} // namespace

juce::String withChoiceValuesInRange (const juce::String& description, const std::vector<ParameterChoices>& choices)
{
    auto text = description;

    for (const auto& parameter : choices)
    {
        const auto block = findBlock (text, parameter.iri);
        if (block.isEmpty())
            continue;

        const auto valueTexts = findValueTexts (text, block);
        if (valueTexts.size() != parameter.values.size())
            continue;

        // From the last to the first, so earlier positions stay valid.
        for (size_t i = valueTexts.size(); i-- > 0;)
            text = text.replaceSection (valueTexts[i].getStart(), valueTexts[i].getLength(),
                                        juce::String (parameter.values[i]));
    }

    return text;
}
} // namespace lv2
