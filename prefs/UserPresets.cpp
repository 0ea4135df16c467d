/*
 * Keeps the musician's presets as files in one folder. fileNameFor turns a name into a file name.
 * load checks that a file is regular and of usable size before PresetDocument::read parses it.
 * list loads every matching file, and save and remove change the folder. save and remove return an
 * empty string on success and otherwise a sentence naming the folder or file.
 */
#include "prefs/UserPresets.h"

#include "ground/FileReplacement.h"
#include "ground/SystemError.h"
#include "samples/LibraryLocation.h"

#include <algorithm>

#if JUCE_WINDOWS
#include "ground/WindowsApi.h"
#else
#include <sys/stat.h>
#endif

namespace
{
// Characters no file name here may hold: separators and those some file
// systems (a shared or removable drive) refuse.
constexpr const char* unsafeCharacters = "/\\:*?\"<>|";

#if JUCE_WINDOWS
// Windows' C library takes file names in the ANSI code page, which cannot
// name every folder (a user name outside it, say): these use the wide API.
bool isRegularFile (const juce::File& file)
{
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}
#else
// A failed stat (a missing file, say) reads as false, as does anything other than a regular file:
// a folder, pipe or device.
bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
#endif

juce::String shown (const juce::File& file) { return file.getFullPathName(); }
} // namespace

juce::File UserPresets::defaultFolder() { return LibraryLocation::userFolder().getChildFile ("Presets"); }

UserPresets::UserPresets (juce::File f)
    : folder (std::move (f))
{
}

juce::String UserPresets::fileNameFor (const juce::String& name)
{
    const auto cleaned = PresetDocument::cleanName (name);
    juce::String safe;
    for (auto p = cleaned.getCharPointer(); !p.isEmpty(); ++p)
        safe << (juce::String (unsafeCharacters).containsChar (*p) ? juce::String ("-")
                                                                   : juce::String::charToString (*p));
    // No file name begins with a dot or blank: ". my/preset" becomes ". my-preset", then
    // "my-preset". A name left empty becomes "Preset".
    safe = safe.trimCharactersAtStart (". ").trim();
    return (safe.isEmpty() ? juce::String ("Preset") : safe) + fileExtension;
}

UserPresets::Loaded UserPresets::load (const juce::File& file)
{
    if (!isRegularFile (file))
        return {std::nullopt, "not a file"};
    const auto size = file.getSize();
    if (size == 0)
        return {std::nullopt, "empty"};
    if (size > PresetDocument::maxBytes)
        return {std::nullopt, "larger than " + juce::String (PresetDocument::maxBytes / 1024) + " KiB"};

    // At most one byte more than the limit is read, whatever the file grew to.
    juce::MemoryBlock data;
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return {std::nullopt, "cannot be read (" + in.getStatus().getErrorMessage() + ")"};
    in.readIntoMemoryBlock (data, PresetDocument::maxBytes + 1);

    // PresetDocument::read checks the size again, so a file that grew past the limit after getSize
    // arrives as maxBytes + 1 bytes and is refused there.
    auto [preset, error] =
        PresetDocument::read (std::string_view (static_cast<const char*> (data.getData()), data.getSize()));
    return {std::move (preset), std::move (error)};
}

std::vector<UserPresets::Entry> UserPresets::list() const
{
    std::vector<Entry> entries;
    if (!folder.isDirectory())
        return entries;

    for (const auto& item : juce::RangedDirectoryIterator (folder, false, juce::String ("*") + fileExtension,
                                                           juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        // The limit applies in the iterator's order, so when the folder holds more files, which
        // ones are kept does not depend on their names.
        if (static_cast<int> (entries.size()) >= maxFiles)
            break;
        const auto file = item.getFile();
        auto [preset, error] = load (file);
        // A file that fails to load stays in the list under its file name, with the reason.
        entries.push_back (preset.has_value() ? Entry{file, preset->name, {}}
                                              : Entry{file, file.getFileNameWithoutExtension(), error});
    }

    std::sort (entries.begin(), entries.end(),
               [] (const Entry& a, const Entry& b)
               {
                   // Readable presets come first, then natural name order ("Preset 2" before
                   // "Preset 10"). File names break ties, so two presets with the same name always
                   // sort the same way.
                   if (a.isReadable() != b.isReadable())
                       return a.isReadable();
                   const int byName = a.name.compareNatural (b.name);
                   return byName != 0 ? byName < 0 : a.file.getFileName() < b.file.getFileName();
               });
    return entries;
}

juce::String UserPresets::save (const juce::String& name, const juce::String& text) const
{
    if (const auto made = folder.createDirectory(); made.failed())
        return "The presets folder " + shown (folder) + " cannot be made (" + made.getErrorMessage() +
               "). Nothing was saved.";

    const auto target = fileFor (name);
    const auto bytes = text.toStdString();
    const auto outcome = FileReplacement::replace (target, bytes.data(), bytes.size());
    // Each failing step gets its own sentence. A failed rename breaks to the final return, which
    // names the target file instead of the folder.
    switch (outcome.failed)
    {
    case FileReplacement::Step::none:
        return {};
    case FileReplacement::Step::create:
        return "The presets folder " + shown (folder) + " cannot be written (" + outcome.reason +
               "). Nothing was changed.";
    case FileReplacement::Step::write:
        return "The preset could not be written to " + shown (folder) + " (" + outcome.reason +
               "). Nothing was changed.";
    case FileReplacement::Step::incomplete:
        return "The preset could not be written to " + shown (folder) + " (the disk is full). Nothing was changed.";
    case FileReplacement::Step::rename:
        break;
    }
    return "The preset could not be stored as " + shown (target) + " (" + outcome.reason + "). Nothing was changed.";
}

juce::String UserPresets::remove (const juce::File& file) const
{
    // Only a file directly in this folder with the preset extension is deleted; anything else is
    // refused before the disk is touched.
    if (file.getParentDirectory() != folder || !file.hasFileExtension (fileExtension))
        return "Only presets in " + shown (folder) + " can be deleted.";
    if (!file.deleteFile())
        return "The preset " + shown (file) + " could not be deleted (" + lastSystemError() + ").";
    return {};
}
