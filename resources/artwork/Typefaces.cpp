/*
 * Loads three font files from fixed system paths into typefaces and throws std::runtime_error if
 * any is missing, empty or unusable. Typefaces::load builds the regular, bold and brand faces in
 * that order, so the first failure stops the rest.
 */
#include "Typefaces.h"

#include <stdexcept>

namespace ostinel::artwork
{
namespace
{
juce::Typeface::Ptr loadFont (const char* path, const char* package)
{
    const juce::File file (path);
    juce::MemoryBlock data;
    // An empty file counts as missing, so the message names the package to install.
    if (!file.loadFileAsData (data) || data.getSize() == 0)
        throw std::runtime_error (std::string ("missing font ") + path + " (install the Debian package " + package +
                                  ")");

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    // A non-null typeface whose ascent is zero or negative is rejected just like a null one.
    if (typeface == nullptr || typeface->getAscent() <= 0.0f)
        throw std::runtime_error (std::string ("unreadable font ") + path);
    return typeface;
}
} // namespace

Typefaces Typefaces::load()
{
    return {loadFont ("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "fonts-liberation2"),
            loadFont ("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", "fonts-liberation2"),
            loadFont ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core")};
}
} // namespace ostinel::artwork
