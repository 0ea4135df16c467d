/*
 * Writes new content into a freshly claimed temporary file beside the target, then renames it over
 * the target only after a flush and an optional size check. Pending owns one attempt: its
 * constructor claims the name, createStream hands out streams that share one Pending::File, and
 * commit closes the file and renames it once every stream is gone. Pending::File keeps the first
 * write failure and its reason, so a failure during streaming shows up at commit. Any failure, or
 * destruction before a successful commit, removes the temporary file.
 */
#include "ground/FileReplacement.h"

#include "ground/SystemError.h"

#include <cstring>
#include <utility>
#include <vector>

#if JUCE_WINDOWS
#include "ground/WindowsApi.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileReplacement
{
namespace
{
// Composes Outcome::error; the incomplete step's reason is already a sentence of byte counts, so
// it follows a colon instead of parentheses. Step::none gives an empty string.
juce::String describe (Step step, const juce::File& target, const juce::String& reason)
{
    const auto path = target.getFullPathName();
    switch (step)
    {
    case Step::create:
        return "cannot create a temporary file beside " + path + " (" + reason + ")";
    case Step::write:
        return "cannot write " + path + " (" + reason + ")";
    case Step::incomplete:
        return "cannot write " + path + ": " + reason;
    case Step::rename:
        return "cannot replace " + path + " (" + reason + ")";
    case Step::none:
        break;
    }
    return {};
}

// The plain name first, so a reader knows where to look; a random part when
// another replacement of the same file is under way.
juce::String temporaryName (const juce::String& name, int attempt, juce::Random& random)
{
    // For a target "song.wav", attempt 0 gives ".song.wav.tmp" and later attempts
    // ".song.wav.<hex>.tmp".
    return "." + name + (attempt == 0 ? juce::String() : "." + juce::String::toHexString (random.nextInt64())) + ".tmp";
}

constexpr int creationAttempts = 16;
} // namespace

#if JUCE_WINDOWS
// The framework's file stream, which the Windows branch writes through.
struct Pending::File
{
    std::unique_ptr<juce::FileOutputStream> out;
    bool failed = false;
    juce::String reason;

    // Keeps only the first failure: once failed is set, later calls keep that reason and return
    // false. The reason comes from the stream's status when it reports one.
    bool check (bool done)
    {
        if (!failed && (!done || out == nullptr || out->getStatus().failed()))
        {
            failed = true;
            reason = out != nullptr && out->getStatus().failed() ? out->getStatus().getErrorMessage()
                                                                 : juce::String ("the write failed");
        }
        return !failed;
    }
    bool write (const void* data, size_t size) { return !failed && check (out != nullptr && out->write (data, size)); }
    bool setPosition (juce::int64 position) { return out != nullptr && out->setPosition (position); }
    juce::int64 getPosition() { return out != nullptr ? out->getPosition() : 0; }
    bool flush()
    {
        if (out != nullptr)
            out->flush();
        return check (true);
    }
    // Flushes before releasing the stream, so a flush failure is still recorded; with no stream it
    // returns true.
    bool close()
    {
        const bool flushed = out == nullptr || flush();
        out.reset();
        return flushed;
    }
};
#else
// A descriptor with a buffer of its own: archives arrive in many tiny writes.
struct Pending::File
{
    int fd = -1;
    std::vector<char> buffer = std::vector<char> (64 * 1024);
    size_t used = 0;
    juce::int64 position = 0;
    bool failed = false;
    juce::String reason;

    // Records only the first failure's reason and always returns false, so callers can return its
    // result directly.
    bool fail()
    {
        if (!failed)
        {
            failed = true;
            reason = fd < 0 ? juce::String ("the file is closed") : lastSystemError();
        }
        return false;
    }

    bool writeOut (const char* bytes, size_t size)
    {
        // A write may take fewer bytes than asked, so this loops until all are written, retrying a
        // write interrupted by a signal.
        while (size > 0)
        {
            const auto written = fd < 0 ? -1 : ::write (fd, bytes, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return fail();
            }
            bytes += written;
            size -= static_cast<size_t> (written);
        }
        return true;
    }

    bool flush()
    {
        if (failed)
            return false;
        // used is reset before writing, so a failed flush never resends the same bytes; the file
        // is marked failed anyway.
        const auto count = std::exchange (used, size_t{0});
        return writeOut (buffer.data(), count);
    }

    bool write (const void* data, size_t size)
    {
        if (failed)
            return false;
        position += static_cast<juce::int64> (size);
        // A write that does not fit is not split: with 60000 bytes buffered, 10000 more flushes
        // the 60000 and writes the 10000 directly.
        if (used + size <= buffer.size())
        {
            std::memcpy (buffer.data() + used, data, size);
            used += size;
            return true;
        }
        return flush() && writeOut (static_cast<const char*> (data), size);
    }

    bool setPosition (juce::int64 newPosition)
    {
        // Buffered bytes belong at the old position, so they go out before the seek.
        if (!flush() || ::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) < 0)
            return fail();
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() const { return position; }

    bool close()
    {
        // The descriptor is closed even when the flush fails; fd becomes -1 so a later close does
        // nothing.
        const bool flushed = fd < 0 || flush();
        const bool closed = fd < 0 || ::close (fd) == 0;
        fd = -1;
        return (flushed && closed) || fail();
    }
};
#endif

namespace
{
class Stream final : public juce::OutputStream
{
public:
    explicit Stream (std::shared_ptr<Pending::File> f)
        : file (std::move (f))
    {
    }
    // Whoever owns the stream may read the file once it is gone (a WAV's
    // header, say), as after the framework's file stream.
    ~Stream() override { file->flush(); }

    // Failures stay in the shared File instead of being reported here; commit sees them.
    void flush() override { file->flush(); }
    bool setPosition (juce::int64 position) override { return file->setPosition (position); }
    juce::int64 getPosition() override { return file->getPosition(); }
    bool write (const void* data, size_t size) override { return file->write (data, size); }

private:
    std::shared_ptr<Pending::File> file;
};
} // namespace

#if JUCE_WINDOWS
Pending::Pending (const juce::File& t, int)
    : target (t)
{
    const auto folder = target.getParentDirectory();
    juce::Random random;
    for (int attempt = 0; attempt < creationAttempts && file == nullptr; ++attempt)
    {
        const auto candidate = folder.getChildFile (temporaryName (target.getFileName(), attempt, random));
        // CREATE_NEW claims the name: no other replacement writes into it,
        // and a name not claimed here is never removed here.
        const auto handle = CreateFileW (candidate.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
        {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            fail (Step::create, lastSystemError());
            return;
        }
        // The handle only claims the name; the framework's stream reopens the file. temporary is
        // set first, so a failed reopen still deletes the claimed file.
        CloseHandle (handle);
        temporary = candidate;

        auto out = std::make_unique<juce::FileOutputStream> (temporary);
        if (!out->openedOk())
        {
            fail (Step::create, out->getStatus().getErrorMessage());
            return;
        }
        file = std::make_shared<File>();
        file->out = std::move (out);
    }
    if (file == nullptr)
        fail (Step::create, "every temporary name is taken");
}

void Pending::removeTemporary()
{
    // The stream is closed before the delete, so the file is not held open while it is removed.
    if (file != nullptr)
        file->out.reset();
    if (temporary != juce::File())
        temporary.deleteFile();
}

Outcome Pending::commit (juce::int64 expectedBytes)
{
    if (!outcome.ok())
        return outcome;
    // close flushes the stream; the size is then read from the file on disk, so bytes the stream
    // accepted but never stored count as missing.
    if (!file->close())
        return fail (Step::write, file->reason);
    if (const auto size = temporary.getSize(); expectedBytes >= 0 && size != expectedBytes)
        return fail (Step::incomplete, juce::String (size) + " of " + juce::String (expectedBytes) +
                                           " bytes written (is the disk full?)");
    // Replaces the target in one step, like rename() on Linux; the C
    // library's rename() refuses to replace an existing file on Windows.
    if (MoveFileExW (temporary.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        return fail (Step::rename, lastSystemError());
    committed = true;
    return outcome;
}
#else
Pending::Pending (const juce::File& t, int mode)
    : Pending (t, -1, mode)
{
}

Pending::Pending (const juce::File& t, int folderDescriptor, int mode)
    : target (t)
{
    // A given descriptor is duplicated with close-on-exec, so closing folderFd in the destructor
    // leaves the caller's descriptor open.
    folderFd = folderDescriptor >= 0 ? ::fcntl (folderDescriptor, F_DUPFD_CLOEXEC, 0)
                                     : ::open (target.getParentDirectory().getFullPathName().toRawUTF8(),
                                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
    {
        fail (Step::create, lastSystemError());
        return;
    }

    juce::Random random;
    for (int attempt = 0; attempt < creationAttempts; ++attempt)
    {
        const auto name = temporaryName (target.getFileName(), attempt, random);
        // O_EXCL claims the name, failing with EEXIST when it exists, and O_NOFOLLOW refuses a
        // symbolic link there; the umask narrows mode.
        const int fd = ::openat (folderFd, name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 static_cast<mode_t> (mode));
        if (fd >= 0)
        {
            temporaryLeaf = name;
            temporary = target.getSiblingFile (name);
            file = std::make_shared<File>();
            file->fd = fd;
            return;
        }
        if (errno != EEXIST)
        {
            fail (Step::create, lastSystemError());
            return;
        }
    }
    fail (Step::create, "every temporary name is taken");
}

void Pending::removeTemporary()
{
    if (file != nullptr)
        file->close();
    // Unlinked by name relative to the held folder; the name is cleared so a second call cannot
    // remove a file another replacement has since created under it.
    if (folderFd >= 0 && temporaryLeaf.isNotEmpty())
        ::unlinkat (folderFd, temporaryLeaf.toRawUTF8(), 0);
    temporaryLeaf.clear();
}

Outcome Pending::commit (juce::int64 expectedBytes)
{
    if (!outcome.ok())
        return outcome;
    if (!file->flush())
        return fail (Step::write, file->reason);

    struct stat info
    {
    };
    // fstat runs after the flush and before close, on the open descriptor, so it measures exactly
    // what reached the file.
    if (::fstat (file->fd, &info) != 0)
        return fail (Step::write, lastSystemError());
    // A write that failed late (a full disk at the last buffer, a size limit)
    // leaves the file short of what was written.
    if (expectedBytes >= 0 && info.st_size != expectedBytes)
        return fail (Step::incomplete, juce::String (static_cast<juce::int64> (info.st_size)) + " of " +
                                           juce::String (expectedBytes) + " bytes written (is the disk full?)");
    if (!file->close())
        return fail (Step::write, file->reason);

    // Both names are relative to the same folder descriptor, so the rename stays within one
    // directory and replaces the target in one step.
    if (::renameat (folderFd, temporaryLeaf.toRawUTF8(), folderFd, target.getFileName().toRawUTF8()) != 0)
        return fail (Step::rename, lastSystemError());
    committed = true;
    return outcome;
}
#endif

// Without a successful commit the temporary file goes.
Pending::~Pending()
{
    if (!committed)
        removeTemporary();
#if !JUCE_WINDOWS
    if (folderFd >= 0)
        ::close (folderFd);
#endif
}

std::unique_ptr<juce::OutputStream> Pending::createStream()
{
    // Several streams may be made; all share the one File, its buffer and its failure state.
    if (!outcome.ok() || file == nullptr)
        return nullptr;
    return std::make_unique<Stream> (file);
}

Outcome Pending::fail (Step step, const juce::String& reason)
{
    // The system's reason first: removing the file may change errno.
    outcome = {step, reason, describe (step, target, reason)};
    removeTemporary();
    return outcome;
}

Outcome replace (const juce::File& target, const Writer& write, int mode)
{
    Pending pending (target, mode);
    if (!pending.status().ok())
        return pending.status();

    juce::String why;
    auto stream = pending.createStream();
    const bool written = write (*stream, why);
    // The stream is destroyed before commit, which its destructor's flush needs; a writer's
    // refusal returns its own reason without calling fail.
    stream.reset();
    if (!written)
        return {Step::write, why, describe (Step::write, target, why)}; // the temporary file goes with pending
    return pending.commit();
}

Outcome replace (const juce::File& target, const void* data, size_t size, int mode)
{
    Pending pending (target, mode);
    if (!pending.status().ok())
        return pending.status();
    // A failed write fails the commit, with the system's reason.
    pending.createStream()->write (data, size);
    // The expected size lets commit report a short file as Step::incomplete with both byte counts.
    return pending.commit (static_cast<juce::int64> (size));
}
} // namespace FileReplacement
