#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading the plug-in state block: the framework's binary wrapper (magic
// number, stored length, UTF-8 XML text) around the parameter tree's XML.
// Hosts hand back whatever their project files hold, so the text is read by
// our own strict reader (ground/StrictXml.h), never by the framework's: a block
// that is not what a save writes is refused whole, in time linear in its size.
namespace StateXml
{
inline constexpr juce::uint32 magic = 0x21324356;

// A state is about 3 KiB; anything larger than this is refused before a
// single byte of it is read.
inline constexpr int maxBlockBytes = 64 * 1024;

struct Read
{
    // The state's root element with its children, or null when refused.
    std::unique_ptr<juce::XmlElement> xml;
    // Why the block was refused; empty when it was read.
    juce::String error;
};

// Refuses a block longer than maxBlockBytes, of 8 bytes or fewer, with another
// magic number, a stored length of 0 or less, or text the strict reader
// refuses. A stored length beyond the block is cut to the bytes present, and
// the text ends at its first zero byte (saves end with one).
Read read (const void* data, int sizeInBytes);
} // namespace StateXml
