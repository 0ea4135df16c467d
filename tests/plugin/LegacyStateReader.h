#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>

// The state reader the plug-in used before it had a reader of its own: the
// framework's XML reader behind guards against the damaged blocks found so
// far. Kept for the tests only, which show that every block it accepts and
// the new reader reads gives the same values. It can still hang on some
// hostile blocks (the reason it was replaced): never give it an untrusted one
// outside a test.
namespace LegacyStateXml
{
inline constexpr juce::uint32 magic = 0x21324356;

// The framework's XML reader recurses once per level of nesting and runs out
// of stack on a deep enough block, and hosts call us on threads with small
// stacks. Nesting cannot be deeper than the number of tags, so a block with
// more tags than a state ever has (54, with 51 parameters) is refused. The
// limit leaves a wide margin; at its depth the reader needs about 100 KiB.
inline constexpr int maxTags = 256;

// The framework's reader looks for the ';' of every '&' in the rest of the
// text and, when there is none, goes on reading after the '&', so a run of
// bare '&' costs time that grows with the square of the text (64 KiB of them
// took seconds). States write only the standard references, the longest
// being a numeric one; a '&' without a ';' this close is refused.
inline constexpr int maxReferenceLength = 32;

// The XML of a state block, or null when the block is not one: 8 bytes or
// fewer, another magic number, a stored length of 0 or less, text that is not
// UTF-8, has a document type declaration (states never have one, and its
// entities could add markup the tag count does not see), has more than
// maxTags tags, a '&' that does not start a reference of at most
// maxReferenceLength bytes, or does not parse. A stored length beyond the block
// is cut to the bytes present, and the text ends at its first zero byte.
// An attribute repeated in one element keeps only its first value, which is
// the one the framework reads.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

// The number of '<' in XML text, wherever they stand (in quotes, comments or
// CDATA sections too): a bound on how deep any reader can nest. -1 when the
// text has a document type declaration.
int tagCountOf (std::string_view text);

// True when every '&' in the text has its ';' within maxReferenceLength bytes.
bool referencesAreShort (std::string_view text);
} // namespace LegacyStateXml
