/*
 * Turns a preset file's text into PresetValues and back. read runs the strict XML reader, checks
 * the root tag and the name, then takes each known parameter's first PARAM element and stores its
 * value in normalised form; the first missing or unusable value refuses the whole preset. write
 * copies the state document and adds the cleaned name. Both go through cleanName, so a name read
 * and a name written are kept alike.
 */
#include "plugin/PresetDocument.h"

#include "ground/ParameterTexts.h"
#include "ground/StrictXml.h"
#include "plugin/ParameterLayout.h"

#include <cmath>

namespace
{
constexpr const char* stateTag = "KV-7";
constexpr const char* parameterTag = "PARAM";

// A saved value is a plain decimal number, as the framework writes it.
bool looksLikeANumber (const juce::String& text)
{
    // Only digits, signs, a point and exponent letters pass, with at least one digit, so text such
    // as "nan", "inf" or "+-." never reaches readNumber; the 40-character bound caps the work.
    return text.isNotEmpty() && text.length() <= 40 && text.containsOnly ("0123456789+-.eE") &&
           text.containsAnyOf ("0123456789");
}
} // namespace

namespace PresetDocument
{
juce::String cleanName (const juce::String& typed)
{
    juce::String kept;
    for (auto p = typed.getCharPointer(); !p.isEmpty(); ++p)
        if (const auto c = *p; c >= 0x20 && c != 0x7F)
            kept << juce::String::charToString (c);
    // Trimmed again after the cut, because a 60-character name cut to 48 may end in a blank.
    return kept.trim().substring (0, maxNameLength).trim();
}

Read read (std::string_view text)
{
    if (text.empty())
        return {std::nullopt, "empty"};
    if (text.size() > static_cast<size_t> (maxBytes))
        return {std::nullopt, "larger than " + juce::String (maxBytes / 1024) + " KiB"};

    const auto [root, error] = StrictXml::read (text, {.maxBytes = maxBytes});
    if (root == nullptr)
        return {std::nullopt, "damaged (" + error + ")"};
    if (!root->getTagName().equalsIgnoreCase (stateTag))
        return {std::nullopt, "not a preset (<" + root->getTagName() + ">)"};

    PresetValues preset;
    preset.name = cleanName (root->getStringAttribute (nameAttribute));
    if (preset.name.isEmpty())
        return {std::nullopt, "no name"};

    juce::StringArray ids;
    for (int i = 0; i < ParamIDs::numParameters; ++i)
        ids.add (parameterIDAt (i));

    // Each parameter's first element counts, as a state load takes it.
    std::array<const juce::XmlElement*, ParamIDs::numParameters> found{};
    // An element whose id is unknown, or whose id was already found, matches nothing and is
    // skipped.
    for (const auto* child : root->getChildIterator())
    {
        if (!child->hasTagName (parameterTag))
            continue;
        const auto id = child->getStringAttribute ("id");
        for (int i = 0; i < ParamIDs::numParameters; ++i)
            if (found[static_cast<size_t> (i)] == nullptr && id == ids[i])
            {
                found[static_cast<size_t> (i)] = child;
                break;
            }
    }

    for (int i = 0; i < ParamIDs::numParameters; ++i)
    {
        const auto* element = found[static_cast<size_t> (i)];
        if (element == nullptr)
            return {std::nullopt, "no value for " + ids[i]};

        const auto valueText = element->getStringAttribute ("value").trim();
        // Text that fails the check becomes NaN, which the finiteness test below refuses.
        const double value = looksLikeANumber (valueText) ? ParameterTexts::readNumber (valueText) : std::nan ("");
        const auto range = parameterRangeAt (i);
        // A little slack for a value written from single precision.
        const double slack = 1.0e-4 * (range.end - range.start);
        if (!std::isfinite (value) || value < range.start - slack || value > range.end + slack)
            return {std::nullopt, "the value of " + ids[i] + " is not usable (" + valueText + ")"};

        preset.values[static_cast<size_t> (i)] = normalisedValueAt (i, static_cast<float> (value));
    }
    return {std::move (preset), {}};
}

juce::String write (const juce::String& name, const juce::XmlElement& state)
{
    juce::XmlElement document (state);
    document.setAttribute (nameAttribute, cleanName (name));
    return document.toString();
}
} // namespace PresetDocument
