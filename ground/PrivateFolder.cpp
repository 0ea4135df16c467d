#include "ground/PrivateFolder.h"

#include "ground/FileReplacement.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if !JUCE_WINDOWS
namespace
{
constexpr mode_t privateMode = 0700;

// Closes a descriptor on every way out.
class ScopedFd
{
public:
    explicit ScopedFd (int descriptor) noexcept
        : fd (descriptor)
    {
    }
    ~ScopedFd()
    {
        if (fd >= 0)
            ::close (fd);
    }
    ScopedFd (const ScopedFd&) = delete;
    ScopedFd& operator= (const ScopedFd&) = delete;

    int get() const noexcept { return fd; }

private:
    int fd;
};

bool isPrivateDirectory (const struct stat& info) noexcept
{
    return S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Opens the folder itself, never a link in its place, and makes sure it is
// ours and closed to everybody else. Returns the directory descriptor or −1.
int openPrivate (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (!folder.getParentDirectory().isDirectory() && !folder.getParentDirectory().createDirectory())
        return -1;

    if (::mkdir (path.toRawUTF8(), privateMode) != 0 && errno != EEXIST)
        return -1;

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;

    struct stat info
    {
    };
    if (::fstat (fd, &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
    {
        ::close (fd);
        return -1;
    }

    // A folder we own but others may write into (an old umask, say) is closed up.
    if ((info.st_mode & 077) != 0 && ::fchmod (fd, privateMode) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

} // namespace
#endif

namespace PrivateFolder
{
#if !JUCE_WINDOWS
bool prepare (const juce::File& folder)
{
    const int fd = openPrivate (folder);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}

bool replaceFile (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    const ScopedFd dir (openPrivate (folder));
    if (dir.get() < 0)
        return false;

    // Every step is relative to the folder we checked, so it cannot be
    // swapped for another one on the way.
    FileReplacement::Pending pending (folder.getChildFile (name), dir.get(), FileReplacement::privateMode);
    if (auto stream = pending.createStream())
        stream->write (data, size);
    return pending.commit (static_cast<juce::int64> (size)).ok();
}

juce::File choose (const char* xdgRuntimeDir, const juce::File& home, const juce::String& appFolder,
                   const juce::String& cacheSubfolder)
{
    if (xdgRuntimeDir != nullptr && juce::File::isAbsolutePath (xdgRuntimeDir))
    {
        struct stat info
        {
        };
        if (::lstat (xdgRuntimeDir, &info) == 0 && isPrivateDirectory (info))
            return juce::File (xdgRuntimeDir).getChildFile (appFolder);
    }
    return home.getChildFile (".cache").getChildFile (cacheSubfolder);
}
#else
// The per-user temporary folder of Windows is private to the user already.
bool prepare (const juce::File& folder) { return folder.isDirectory() || folder.createDirectory().wasOk(); }

bool replaceFile (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    return prepare (folder) && FileReplacement::replace (folder.getChildFile (name), data, size).ok();
}

juce::File choose (const char*, const juce::File&, const juce::String& appFolder, const juce::String&)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (appFolder);
}
#endif
} // namespace PrivateFolder
