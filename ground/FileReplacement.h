#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Replaces a file in one step: the new content goes to a temporary file in
// the target's folder (".<name>.tmp", or a name with a random part while that
// one exists), and only a complete file is renamed over the target, so a
// reader sees the old file or the new one, never part of one. On any failure
// the temporary file is removed and the old file stays as it was. Failures
// are returned, never thrown.
namespace FileReplacement
{
// The step that failed, for callers that word their own messages.
enum class Step
{
    none,
    create,     // no temporary file could be made in the folder
    write,      // a write or the flush failed
    incomplete, // the file holds fewer or more bytes than expected
    rename      // the complete file could not replace the target
};

struct Outcome
{
    Step failed = Step::none;
    juce::String reason; // the system's words for the failure, or the byte counts
    juce::String error;  // one line naming the target, the step and the reason

    bool ok() const noexcept { return failed == Step::none; }
};

// Permissions of a new file on POSIX systems (the umask applies too).
constexpr int publicMode = 0644;
constexpr int privateMode = 0600;

// One replacement written piece by piece, through a stream another object may
// own (as an audio writer owns its stream). Destroyed before a successful
// commit(), it removes the temporary file.
class Pending
{
public:
    explicit Pending (const juce::File& target, int mode = publicMode);
#if !JUCE_WINDOWS
    // The target in its folder already open (and checked) as folderDescriptor:
    // every step is then relative to that folder, whatever its path comes to
    // name meanwhile. The descriptor is duplicated, not taken.
    Pending (const juce::File& target, int folderDescriptor, int mode);
#endif
    ~Pending();

    Pending (const Pending&) = delete;
    Pending& operator= (const Pending&) = delete;

    // Step::create when no temporary file could be made; nothing else works then.
    const Outcome& status() const noexcept { return outcome; }
    const juce::File& getTemporaryFile() const noexcept { return temporary; }

    // A buffered stream into the temporary file, at its start; it may move
    // (setPosition) as a WAV writer does to finish its header. A failed write
    // fails commit() as well. Null when the file could not be made.
    std::unique_ptr<juce::OutputStream> createStream();

    // Once every stream is gone: flushes, checks that the file holds exactly
    // expectedBytes (when not negative) and renames it over the target.
    Outcome commit (juce::int64 expectedBytes = -1);

    struct File; // the open temporary file, shared with its streams

private:
    juce::File target, temporary;
    std::shared_ptr<File> file;
    Outcome outcome;
    bool committed = false;
#if !JUCE_WINDOWS
    int folderFd = -1;
    juce::String temporaryLeaf; // the temporary file's name in that folder
#endif

    Outcome fail (Step step, const juce::String& reason);
    void removeTemporary();
};

// The bytes `write` puts into the stream replace target. `write` returns false
// (with a message in its argument) when it cannot produce them; that is the
// reason returned with Step::write.
using Writer = std::function<bool (juce::OutputStream&, juce::String& why)>;
Outcome replace (const juce::File& target, const Writer& write, int mode = publicMode);
Outcome replace (const juce::File& target, const void* data, size_t size, int mode = publicMode);
} // namespace FileReplacement
