#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>

// Reading the plug-in state block: the framework's binary wrapper (magic
// number, stored length, UTF-8 XML text) around the parameter tree's XML.
// Hosts hand back whatever their project files hold, so the text is checked
// before the framework's XML reader sees it; blocks it could not survive count
// as blocks that do not parse.
namespace StateXml
{
inline constexpr juce::uint32 magic = 0x21324356;

// Deeper element nesting than a state ever has is refused: the framework's
// reader recurses once per level and runs out of stack on a deep enough block.
inline constexpr int maxNesting = 64;

// The XML of a state block, or null when the block is not one: 8 bytes or
// fewer, another magic number, a stored length of 0 or less, text that is not
// UTF-8, has a document type declaration (states never have one, and the
// nesting check does not model how the framework reads it), nests deeper
// than maxNesting, or does not parse. A stored length beyond the block
// is cut to the bytes present, and the text ends at its first zero byte.
// An attribute repeated in one element keeps only its first value, which is
// the one the framework reads.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

// The nesting depth of XML text as the framework's reader would reach it at
// most (comments, CDATA sections and quoted attribute values skipped), or -1
// when the text has a document type declaration.
int nestingOf (std::string_view text);
} // namespace StateXml
