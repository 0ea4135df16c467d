#pragma once

// Marks the thread that is rendering audio, so that code which must never run
// there (the editor, listeners) can notice when it does. The mark is a
// thread-local flag: setting and reading it allocates nothing and never waits.
namespace AudioThread
{
// Marks the calling thread for the scope's life (processBlock opens one).
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

private:
    const bool wasMarked;
};

// Whether the calling thread is inside a Scope.
bool isCurrent() noexcept;

// Code that must never run on the audio thread calls this where it starts:
// on the audio thread it counts a violation (and stops a debug build).
void expectNotCurrent() noexcept;

// Violations counted so far, in the whole process (tests read it).
int violations() noexcept;
} // namespace AudioThread
