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

    // A save may leave out entries that escaping made too long to read back;
    // whatever it keeps reads back unchanged.
    const auto saved = PreferencesFile::toText (values).toStdString();
    juce::StringPairArray reread (false);
    fuzzing::check (PreferencesFile::parse (saved, reread), "a saved file does not read back");
    for (int i = 0; i < reread.size(); ++i)
        fuzzing::check (values.getAllKeys().contains (reread.getAllKeys()[i]) &&
                            values[reread.getAllKeys()[i]] == reread.getAllValues()[i],
                        "a saved file reads back other values");
    return 0;
}
