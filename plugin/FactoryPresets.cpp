/*
 * Lists the preset files built into the binary as named resources and parses them into
 * PresetValues. files() gathers each non-empty resource with its original file name and sorts by
 * name. all() parses that list inside a function-local static, so the parse runs on the first call
 * only and every later call returns the same vector.
 */
#include "plugin/FactoryPresets.h"

#include "FactoryPresetData.h"

#include <algorithm>

namespace FactoryPresets
{
std::vector<File> files()
{
    std::vector<File> found;
    for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* resource = FactoryPresetData::namedResourceList[i];
        // Resources with no data or zero size are skipped.
        if (const auto* data = FactoryPresetData::getNamedResource (resource, size); data != nullptr && size > 0)
            found.push_back ({FactoryPresetData::getNamedResourceOriginalFilename (resource),
                              std::string_view (data, static_cast<size_t> (size))});
    }
    std::sort (found.begin(), found.end(), [] (const File& a, const File& b) { return a.fileName < b.fileName; });
    return found;
}

const std::vector<PresetValues>& all()
{
    // Function-local static initialisation runs once even if several threads call all() at the
    // same time.
    static const auto presets = []
    {
        std::vector<PresetValues> read;
        for (const auto& file : files())
            if (auto [preset, error] = PresetDocument::read (file.text); preset.has_value())
                read.push_back (std::move (*preset));
            else
                jassertfalse; // every factory file must read: see the presets test
        return read;
    }();
    return presets;
}
} // namespace FactoryPresets
