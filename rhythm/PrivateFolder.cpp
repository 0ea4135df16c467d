#include "rhythm/PrivateFolder.h"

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
    // Closes now and reports whether the close succeeded.
    bool close() noexcept
    {
        const int result = ::close (fd);
        fd = -1;
        return result == 0;
    }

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

bool writeAll (int fd, const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t> (written);
    }
    return true;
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

    // Everything below is relative to the folder we checked, so it cannot be
    // swapped for another one on the way.
    juce::Random random;
    juce::String tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        tempName = "." + name + "." + juce::String::toHexString (random.nextInt64()) + ".tmp";
        fd = ::openat (dir.get(), tempName.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    ScopedFd temp (fd);
    const bool complete = writeAll (temp.get(), data, size) && temp.close();
    if (!complete || ::renameat (dir.get(), tempName.toRawUTF8(), dir.get(), name.toRawUTF8()) != 0)
    {
        ::unlinkat (dir.get(), tempName.toRawUTF8(), 0);
        return false;
    }
    return true;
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
    if (!prepare (folder))
        return false;
    const auto target = folder.getChildFile (name);
    juce::TemporaryFile temp (target);
    return temp.getFile().replaceWithData (data, size) && temp.overwriteTargetFileWithTemporary();
}

juce::File choose (const char*, const juce::File&, const juce::String& appFolder, const juce::String&)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (appFolder);
}
#endif
} // namespace PrivateFolder
