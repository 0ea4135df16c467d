/*
 * Protects the render's output file. problemWith refuses a target that is a directory, a link, not
 * a regular file, or the same file as an input. Temporary writes through a pending file and
 * commits it against an expected byte count. While a Temporary exists, its pending file's path is
 * kept for a signal handler. On SIGINT, SIGTERM or, outside Windows, SIGHUP, the handler removes
 * that file and then re-raises the signal with its default action.
 */
#include "OutputFile.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#if !JUCE_WINDOWS
#include <unistd.h>
#endif

namespace OutputFile
{
namespace
{
// The temporary file a signal must remove: a plain buffer, because the
// handler may only call async-signal-safe functions (unlink, signal, raise).
char pendingPath[4096] = {};
// The handler reads this flag, so it is set to 1 only after the whole path has been copied.
volatile std::sig_atomic_t havePending = 0;

extern "C" void removePendingAndDie (int signal);
extern "C" void removePendingAndDie (int signal)
{
    if (havePending != 0)
#if JUCE_WINDOWS
        std::remove (pendingPath);
#else
        ::unlink (pendingPath);
#endif
    // Restoring the default action lets raise end the program with that signal's usual status.
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}

void setPending (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // The flag is cleared first, so a signal during the copy never sees a half-written path.
    havePending = 0;
    std::strncpy (pendingPath, path.toRawUTF8(), sizeof (pendingPath) - 1);
    // strncpy leaves the last byte zero; a path of 4096 bytes or more would be cut short, so it is
    // not registered at all.
    havePending = path.getNumBytesAsUTF8() < sizeof (pendingPath) ? 1 : 0;

    // The static initialiser installs the handlers once per process, on the first pending file.
    static const bool installed = []
    {
        for (const int s : {SIGINT, SIGTERM})
            std::signal (s, removePendingAndDie);
#if !JUCE_WINDOWS
        std::signal (SIGHUP, removePendingAndDie);
        // A file size limit (ulimit -f) then fails a write instead of ending
        // the program, so the temporary file is removed as on a full disk.
        std::signal (SIGXFSZ, SIG_IGN);
#endif
        return true;
    }();
    (void) installed;
}

void clearPending() { havePending = 0; }

// The tool's wording for each failed step.
juce::String messageFor (const FileReplacement::Outcome& outcome, const juce::File& target)
{
    const auto path = target.getFullPathName();
    switch (outcome.failed)
    {
    case FileReplacement::Step::none:
        return {};
    case FileReplacement::Step::create:
        return "cannot write " + path;
    case FileReplacement::Step::write:
        return "cannot write " + path + ": " + outcome.reason;
    case FileReplacement::Step::incomplete:
        return outcome.error;
    case FileReplacement::Step::rename:
        break;
    }
    return "cannot replace " + path;
}

bool sameFile (const juce::File& a, const juce::File& b)
{
#if JUCE_WINDOWS
    return a == b;
#else
    // Comparing device and inode catches two spellings of the same file, or links to it; a path
    // that cannot be stat'ed, such as one not yet created, never matches.
    struct stat sa
    {
    }, sb{};
    return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}
} // namespace

juce::String problemWith (const juce::File& output, const juce::Array<juce::File>& inputs)
{
    const auto path = output.getFullPathName();
#if JUCE_WINDOWS
    if (!output.exists())
        return {}; // absent: it will be created
    if (output.isDirectory())
        return path + " is a directory";
    if (output.isSymbolicLink())
        return path + " is a symbolic link; give the file it points to";
#else
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link is reported as one instead of being checked
    // through its target.
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return {}; // absent: it will be created
    if (S_ISDIR (info.st_mode))
        return path + " is a directory";
    if (S_ISLNK (info.st_mode))
        return path + " is a symbolic link; give the file it points to";
    if (!S_ISREG (info.st_mode))
        return path + " is not a regular file";
#endif
    // Default-constructed File entries in inputs stand for absent inputs and are skipped.
    for (const auto& input : inputs)
        if (input != juce::File() && sameFile (output, input))
            return path + " is also an input";
    return {};
}

bool writeAtomically (const juce::File& target, const juce::MemoryBlock& data, juce::String& error)
{
    Temporary temporary (target);
    // When no stream can be made, commit still runs with the expected size and reports the
    // outcome.
    if (auto stream = temporary.createStream())
        stream->write (data.getData(), data.getSize()); // a failed write fails the commit
    return temporary.commit (static_cast<juce::int64> (data.getSize()), error);
}

Temporary::Temporary (const juce::File& t)
    : target (t)
    , pending (t)
{
    // The signal handler is told about the pending file only when one was set up; the destructor
    // withdraws it in every case.
    if (pending.status().ok())
        setPending (pending.getTemporaryFile());
}

Temporary::~Temporary() { clearPending(); }

bool Temporary::commit (juce::int64 expectedBytes, juce::String& error)
{
    const auto outcome = pending.commit (expectedBytes);
    error = messageFor (outcome, target);
    return outcome.ok();
}

// Reports the free space on the volume that holds the target's folder.
juce::int64 bytesFreeBeside (const juce::File& target) { return target.getParentDirectory().getBytesFreeOnVolume(); }
} // namespace OutputFile
