#include "plugin/LegacyStateReader.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace LegacyStateXml
{
namespace
{
// The parameter tree reads the first of two attributes with the same name and
// writes the last, so a later save would contradict the parameter. Only the
// first is kept, everywhere in the tree.
void dropRepeatedAttributes (juce::XmlElement& element)
{
    std::unordered_set<juce::String> seen;
    juce::StringArray names, values;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (seen.insert (element.getAttributeName (i)).second)
        {
            names.add (element.getAttributeName (i));
            values.add (element.getAttributeValue (i));
        }

    if (names.size() != element.getNumAttributes())
    {
        element.removeAllAttributes();
        for (int i = 0; i < names.size(); ++i)
            element.setAttribute (names[i], values[i]);
    }

    for (auto* child : element.getChildIterator())
        dropRepeatedAttributes (*child);
}
} // namespace

int tagCountOf (std::string_view text)
{
    // Deliberately naive: whatever the reader makes of quotes, comments or
    // odd spacing, it cannot open more elements than there are '<'.
    int tags = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '<')
            continue;

        const auto rest = text.substr (i);
        if (rest.starts_with ("<!") && !rest.starts_with ("<!--") && !rest.starts_with ("<![CDATA["))
            return -1;
        ++tags;
    }
    return tags;
}

bool referencesAreShort (std::string_view text)
{
    for (auto amp = text.find ('&'); amp != std::string_view::npos; amp = text.find ('&', amp + 1))
    {
        const auto reference = text.substr (amp, static_cast<size_t> (maxReferenceLength));
        if (reference.find (';') == std::string_view::npos)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (storedLength <= 0)
        return {};

    const auto* text = bytes + 8;
    const auto length =
        static_cast<int> (std::find (text, text + std::min (storedLength, sizeInBytes - 8), '\0') - text);

    // The framework's reader decodes a multi-byte character without looking
    // for the end of the text (a block ending in a stray lead byte made it
    // read past the block); it requires UTF-8 anyway.
    if (!juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    const std::string_view view (text, static_cast<size_t> (length));
    const auto tags = tagCountOf (view);
    if (tags < 0 || tags > maxTags || !referencesAreShort (view))
        return {};

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, length));
    if (xml != nullptr)
        dropRepeatedAttributes (*xml);
    return xml;
}
} // namespace LegacyStateXml
