/*
 * Resolves typeface names for the editor. Two common sans-serif names that are not installed are
 * replaced with an installed sans-serif face.
 */
#include "editor/EditorFonts.h"

namespace
{
const juce::StringArray& installedTypefaceNames()
{
    // The installed typefaces are listed once and cached, so later lookups do not enumerate the
    // fonts again.
    static const juce::StringArray names = juce::Font::findAllTypefaceNames();
    return names;
}

juce::String sansSerifStandIn()
{
    // Chosen once: the named face when it is installed, otherwise the platform's default
    // sans-serif.
    static const juce::String name = installedTypefaceNames().contains ("Liberation Sans")
                                         ? juce::String ("Liberation Sans")
                                         : juce::Font::getDefaultSansSerifFontName();
    return name;
}
} // namespace

namespace EditorFonts
{
juce::String resolveTypefaceName (const juce::String& requested)
{
    // Only these two names are replaced. Any other family, installed or not, passes through
    // unchanged.
    if ((requested == "Helvetica" || requested == "Arial") && !installedTypefaceNames().contains (requested))
        return sansSerifStandIn();
    return requested;
}

juce::Font plain (const juce::String& family, float height)
{
    return juce::Font (resolveTypefaceName (family), height, juce::Font::plain);
}

juce::Font bubble() { return plain ("Helvetica", 13.0f); }
} // namespace EditorFonts
