#include "FuzzSupport.h"

#include "prefs/PreferencesFile.h"

#include <cstdint>
#include <string_view>

// The preferences file is the user's, and other programs, syncs and damaged
// disks can leave anything in it. Whatever the text, reading it ends quickly,
// and a text that is read holds values that a save writes and reads back
// unchanged.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialise();

    const std::string_view text (reinterpret_cast<const char*> (data), size);
    juce::StringPairArray values (false);
    if (!PreferencesFile::parse (text, values))
    {
        fuzzing::check (values.size() == 0, "a refused file added values");
        return 0;
    }

    const auto saved = PreferencesFile::toXml (values)->toString().toStdString();
    juce::StringPairArray reread (false);
    fuzzing::check (PreferencesFile::parse (saved, reread), "a saved file does not read back");
    fuzzing::check (reread == values, "a saved file reads back other values");
    return 0;
}
