#include "prefs/UserPresets.h"

#include "samples/LibraryLocation.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#include "modules/windows/WindowsApi.h"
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

juce::String systemError()
{
    const auto code = GetLastError();
    wchar_t* text = nullptr;
    const auto length =
        FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    const auto message = length > 0 ? juce::String (text, length).trim() : "error " + juce::String (code);
    LocalFree (text);
    return message;
}

// Replaces target in one step, like rename() on Linux; the C library's
// rename() refuses to replace an existing file on Windows.
bool replaceFile (const juce::File& source, const juce::File& target)
{
    return MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::String systemError() { return juce::String (std::strerror (errno)); }

bool replaceFile (const juce::File& source, const juce::File& target)
{
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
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
        if (static_cast<int> (entries.size()) >= maxFiles)
            break;
        const auto file = item.getFile();
        auto [preset, error] = load (file);
        entries.push_back (preset.has_value() ? Entry{file, preset->name, {}}
                                              : Entry{file, file.getFileNameWithoutExtension(), error});
    }

    std::sort (entries.begin(), entries.end(),
               [] (const Entry& a, const Entry& b)
               {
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
    const auto temporary = folder.getChildFile ("." + target.getFileName() + ".saving");
    const auto failed = [&temporary] (const juce::String& why)
    {
        temporary.deleteFile();
        return why + " Nothing was changed.";
    };

    {
        juce::FileOutputStream out (temporary);
        if (!out.openedOk())
            return failed ("The presets folder " + shown (folder) + " cannot be written (" +
                           out.getStatus().getErrorMessage() + ").");
        out.setPosition (0);
        out.truncate();
        const bool written = out.write (bytes.data(), bytes.size());
        out.flush();
        if (!written || out.getStatus().failed())
            return failed ("The preset could not be written to " + shown (folder) + " (" +
                           out.getStatus().getErrorMessage() + ").");
    }

    // The framework's stream does not report a write the disk took only part
    // of (as when it is full): the file's size tells.
    if (temporary.getSize() != static_cast<juce::int64> (bytes.size()))
        return failed ("The preset could not be written to " + shown (folder) + " (the disk is full).");

    // A rename replaces the old file in one step: it is never half written.
    if (!replaceFile (temporary, target))
        return failed ("The preset could not be stored as " + shown (target) + " (" + systemError() + ").");
    return {};
}

juce::String UserPresets::remove (const juce::File& file) const
{
    if (file.getParentDirectory() != folder || !file.hasFileExtension (fileExtension))
        return "Only presets in " + shown (folder) + " can be deleted.";
    if (!file.deleteFile())
        return "The preset " + shown (file) + " could not be deleted (" + systemError() + ").";
    return {};
}
