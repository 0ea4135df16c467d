#include "editor/EditorImages.h"

#include "editor/ArtworkImages.h"

#include <string>

// The lookup of the binary data that resources/ compiles into every program
// that shows the editor. Declared here rather than through the generated
// header: that header is made after the code library is built (the library
// also draws the images), and this one function is all the editor needs.
namespace BinaryData
{
const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace EditorImages
{
juce::Image get (std::string_view fileName)
{
    // Resources are named after their files with every character that cannot
    // appear in an identifier replaced by '_': "BG_x2.png" is "BG_x2_png".
    std::string resourceName (fileName);
    for (auto& c : resourceName)
        if (!juce::CharacterFunctions::isLetterOrDigit (c))
            c = '_';

    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.c_str(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

FilmStrip filmStrip (std::string_view fileName)
{
    return FilmStrip (get (fileName), ostinel::artwork::frameCount (fileName));
}
} // namespace EditorImages
