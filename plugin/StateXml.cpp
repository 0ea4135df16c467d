/*
 * Unwraps the framework's state block: an 8-byte header holding a little-endian magic number and
 * text length, then the XML text, which goes to the strict reader. Any refusal comes back as a
 * null root with its reason.
 */
#include "plugin/StateXml.h"

#include "ground/StrictXml.h"

#include <algorithm>
#include <string_view>

namespace StateXml
{
Read read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {nullptr, "no state (" + juce::String (std::max (0, sizeInBytes)) + " bytes)"};
    if (sizeInBytes > maxBlockBytes)
        return {nullptr, "larger than " + juce::String (maxBlockBytes) + " bytes"};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {nullptr, "not a state block (wrong magic number)"};

    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (storedLength <= 0)
        return {nullptr, "a stored length of " + juce::String (storedLength)};

    const auto* text = bytes + 8;
    // The zero search is bounded by both the stored length and the bytes present: a stored length
    // of 5000 in a 3008-byte block reads at most 3000 bytes.
    const auto length = std::find (text, text + std::min (storedLength, sizeInBytes - 8), '\0') - text;

    auto result = StrictXml::read (std::string_view (text, static_cast<size_t> (length)));
    return {std::move (result.root), std::move (result.error)};
}
} // namespace StateXml
