#include "core/StateXml.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace StateXml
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

int nestingOf (std::string_view text)
{
    int depth = 0, deepest = 0;
    size_t i = 0;

    const auto skipPast = [&] (std::string_view end, size_t from)
    {
        const auto at = text.find (end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };

    while ((i = text.find ('<', i)) != std::string_view::npos)
    {
        const auto rest = text.substr (i);

        if (rest.starts_with ("<!--"))
            i = skipPast ("-->", i + 4);
        else if (rest.starts_with ("<![CDATA["))
            i = skipPast ("]]>", i + 9);
        else if (rest.starts_with ("<!"))
            return -1;
        else if (rest.starts_with ("<?"))
            i = skipPast ("?>", i + 2);
        else if (rest.starts_with ("</"))
        {
            depth = std::max (0, depth - 1);
            i += 2;
        }
        else
        {
            // An element: it nests until its end tag unless its tag ends in "/>".
            deepest = std::max (deepest, ++depth);
            char quote = 0;
            for (++i; i < text.size(); ++i)
            {
                const char c = text[i];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    if (text[i - 1] == '/')
                        --depth;
                    break;
                }
            }
        }
    }

    return deepest;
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

    const auto nesting = nestingOf (std::string_view (text, static_cast<size_t> (length)));
    if (nesting < 0 || nesting > maxNesting)
        return {};

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, length));
    if (xml != nullptr)
        dropRepeatedAttributes (*xml);
    return xml;
}
} // namespace StateXml
