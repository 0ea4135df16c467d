/*
 * Encodes an image as PNG in memory and writes it to disk only when the bytes differ from the
 * existing file, reporting each failure through the error string.
 */
#include "PngFiles.h"

namespace ostinel::artwork
{
bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    // The encoder chooses RGBA for images with an alpha channel.
    const auto rgba = image.convertedToFormat (juce::Image::ARGB);

    juce::MemoryOutputStream encoded;
    if (!juce::PNGImageFormat().writeImageToStream (rgba, encoded))
    {
        error = "cannot encode " + file.getFileName();
        return false;
    }

    juce::MemoryBlock existing;
    // If the existing file cannot be read, the check fails and the file is rewritten instead of
    // being reported as an error.
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing == encoded.getMemoryBlock())
        return true;

    if (!file.replaceWithData (encoded.getData(), encoded.getDataSize()))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace ostinel::artwork
