#pragma once

// Counts, on one thread while armed, the calls with which a thread may wait
// for another: locking a mutex, a read-write lock or a spin lock, waiting on
// a condition variable or a semaphore, a futex wait made through syscall(),
// and the C library's rand() and random(), whose lock is the library's own
// and reaches none of the other functions. Linking LockCounter.cpp into a
// test program interposes these functions for the whole program; they count
// on an armed thread only and always forward to the C library's.
//
// Spin loops on atomics (a hand-made spin lock, waiting for a flag) wait
// without calling any of them and are not seen.
//
// The sanitizers intercept these functions too, with weak symbols that a
// definition here replaces in the whole program. AddressSanitizer's only pass
// the calls on, so counting works under it. ThreadSanitizer (and
// MemorySanitizer) must see every lock to order the memory accesses around
// it: without their interceptors they would report races that are none.
// Under them, counting is unavailable.
#if defined(__SANITIZE_THREAD__)
#define OSTINEL_LOCKS_INTERCEPTED_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define OSTINEL_LOCKS_INTERCEPTED_BY_SANITIZER 1
#endif
#endif

namespace LockCounter
{
#if defined(OSTINEL_LOCKS_INTERCEPTED_BY_SANITIZER) || !defined(__linux__)
inline constexpr bool available = false;
#else
inline constexpr bool available = true;
#endif

struct Counts
{
    // Calls that may wait for another thread.
    long locks = 0;
    // Try-locks: they return at once, with the lock or without it, so a
    // real-time thread may use one (and do without when it fails). Counted
    // apart, never as locks.
    long tryLocks = 0;
    // The function of the first lock counted ("" when none), for messages.
    const char* firstLock = "";
};

// Arms counting on the calling thread for the lifetime of the object: it
// marks that thread as the audio thread under test.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    Counts counts() const;
};
} // namespace LockCounter
