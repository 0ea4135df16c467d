#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>

// A reader for the small two-level XML documents this program writes: the
// plug-in state (a root holding PARAM elements) and the preferences file (a
// root holding VALUE elements). It accepts what the framework's XML writer
// produces for such a tree and refuses everything else, so a damaged or
// hostile text costs time and memory linear in its length, without recursion:
//
//   document := BOM? declaration? space* root space*
//   declaration := "<?xml" (space+ attribute)* space* "?>"
//   root     := "<" name attributes ("/>" | ">" (space | child)* "</" name space* ">")
//   child    := "<" name attributes ("/>" | ">" space* "</" name space* ">")
//   attribute := name space* "=" space* ('"' text '"' | "'" text "'")
//
// Attribute text may hold the five standard references (&amp; &lt; &gt;
// &quot; &apos;) and numeric ones (&#10; &#x10FFFF;); no '<', no other '&'.
// Comments, processing instructions, CDATA, document types and text between
// elements are refused: the writer never produces them.
namespace StrictXml
{
struct Limits
{
    // The longest text read at all, checked before anything else.
    int maxBytes = 64 * 1024;
    int maxChildren = 1024;
    int maxAttributes = 16;
};

struct Result
{
    // The root element with its children, or null when the text was refused.
    std::unique_ptr<juce::XmlElement> root;
    // Why the text was refused (what and at which byte), empty when read.
    juce::String error;
};

// Reads UTF-8 text. An element that repeats an attribute keeps the first
// value, as the framework's reader does.
Result read (std::string_view utf8, const Limits& limits = {});
} // namespace StrictXml
