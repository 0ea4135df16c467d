#include "support/LockCounter.h"

namespace
{
// Plain thread-locals of the executable: reading them takes no lock and
// allocates nothing, on any thread and at any time.
thread_local bool armed = false;
thread_local long locks = 0;
thread_local long tryLocks = 0;
thread_local const char* firstLock = "";
} // namespace

LockCounter::Scope::Scope()
{
    locks = 0;
    tryLocks = 0;
    firstLock = "";
    armed = true;
}

LockCounter::Scope::~Scope() { armed = false; }

LockCounter::Counts LockCounter::Scope::counts() const { return {locks, tryLocks, firstLock}; }

#if !defined(OSTINEL_LOCKS_INTERCEPTED_BY_SANITIZER) && defined(__linux__)

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>

namespace
{
void noteLock (const char* function) noexcept
{
    if (!armed)
        return;
    if (locks++ == 0)
        firstLock = function;
}

void noteTryLock() noexcept
{
    if (armed)
        ++tryLocks;
}

// Every function interposed here, each with where its C library original is
// kept once looked up.
#define OSTINEL_INTERPOSED(X)                                                                                          \
    X (pthread_mutex_lock)                                                                                             \
    X (pthread_mutex_timedlock)                                                                                        \
    X (pthread_mutex_clocklock)                                                                                        \
    X (pthread_mutex_trylock)                                                                                          \
    X (pthread_rwlock_rdlock)                                                                                          \
    X (pthread_rwlock_wrlock)                                                                                          \
    X (pthread_rwlock_timedrdlock)                                                                                     \
    X (pthread_rwlock_timedwrlock)                                                                                     \
    X (pthread_rwlock_clockrdlock)                                                                                     \
    X (pthread_rwlock_clockwrlock)                                                                                     \
    X (pthread_rwlock_tryrdlock)                                                                                       \
    X (pthread_rwlock_trywrlock)                                                                                       \
    X (pthread_spin_lock)                                                                                              \
    X (pthread_spin_trylock)                                                                                           \
    X (pthread_cond_wait)                                                                                              \
    X (pthread_cond_timedwait)                                                                                         \
    X (pthread_cond_clockwait)                                                                                         \
    X (sem_wait)                                                                                                       \
    X (sem_timedwait)                                                                                                  \
    X (sem_clockwait)                                                                                                  \
    X (sem_trywait)                                                                                                    \
    X (rand)                                                                                                           \
    X (random)                                                                                                         \
    X (srand)                                                                                                          \
    X (srandom)                                                                                                        \
    X (syscall)

#define OSTINEL_ORIGINAL(name) std::atomic<void*> original_##name{nullptr};
OSTINEL_INTERPOSED (OSTINEL_ORIGINAL)
#undef OSTINEL_ORIGINAL

// The C library's function of this name, looked up at its first use (any
// thread may be first; they all find the same).
void* lookUp (std::atomic<void*>& kept, const char* name) noexcept
{
    auto* f = kept.load (std::memory_order_relaxed);
    if (f == nullptr)
    {
        f = dlsym (RTLD_NEXT, name);
        kept.store (f, std::memory_order_relaxed);
    }
    return f;
}

#define OSTINEL_ORIGINAL(name) reinterpret_cast<decltype (&::name)> (lookUp (original_##name, #name))

// Counts a call, then hands it to the C library.
#define OSTINEL_FORWARD(note, name, ...)                                                                               \
    note;                                                                                                              \
    return OSTINEL_ORIGINAL (name) (__VA_ARGS__)

// Futex operations that can put the caller to sleep.
bool futexWaits (int op) noexcept
{
    switch (op & FUTEX_CMD_MASK)
    {
    case FUTEX_WAIT:
    case FUTEX_WAIT_BITSET:
    case FUTEX_WAIT_REQUEUE_PI:
    case FUTEX_LOCK_PI:
#ifdef FUTEX_LOCK_PI2
    case FUTEX_LOCK_PI2:
#endif
        return true;
    default:
        return false;
    }
}
} // namespace

// Declared exactly as the C library's headers declare them, with the same
// __THROW / __THROWNL markers, so that each definition matches its prototype.
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_mutex_lock"), pthread_mutex_lock, m);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* __restrict m, const struct timespec* __restrict t) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_mutex_timedlock"), pthread_mutex_timedlock, m, t);
    }

    int pthread_mutex_clocklock (pthread_mutex_t* __restrict m, clockid_t c,
                                 const struct timespec* __restrict t) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_mutex_clocklock"), pthread_mutex_clocklock, m, c, t);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m) __THROWNL
    {
        OSTINEL_FORWARD (noteTryLock(), pthread_mutex_trylock, m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_rwlock_rdlock"), pthread_rwlock_rdlock, l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_rwlock_wrlock"), pthread_rwlock_wrlock, l);
    }

    int pthread_rwlock_timedrdlock (pthread_rwlock_t* __restrict l, const struct timespec* __restrict t) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_rwlock_timedrdlock"), pthread_rwlock_timedrdlock, l, t);
    }

    int pthread_rwlock_timedwrlock (pthread_rwlock_t* __restrict l, const struct timespec* __restrict t) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_rwlock_timedwrlock"), pthread_rwlock_timedwrlock, l, t);
    }

    int pthread_rwlock_clockrdlock (pthread_rwlock_t* __restrict l, clockid_t c,
                                    const struct timespec* __restrict t) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_rwlock_clockrdlock"), pthread_rwlock_clockrdlock, l, c, t);
    }

    int pthread_rwlock_clockwrlock (pthread_rwlock_t* __restrict l, clockid_t c,
                                    const struct timespec* __restrict t) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_rwlock_clockwrlock"), pthread_rwlock_clockwrlock, l, c, t);
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* l) __THROWNL
    {
        OSTINEL_FORWARD (noteTryLock(), pthread_rwlock_tryrdlock, l);
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* l) __THROWNL
    {
        OSTINEL_FORWARD (noteTryLock(), pthread_rwlock_trywrlock, l);
    }

    int pthread_spin_lock (pthread_spinlock_t* l) __THROWNL
    {
        OSTINEL_FORWARD (noteLock ("pthread_spin_lock"), pthread_spin_lock, l);
    }

    int pthread_spin_trylock (pthread_spinlock_t* l) __THROWNL
    {
        OSTINEL_FORWARD (noteTryLock(), pthread_spin_trylock, l);
    }

    int pthread_cond_wait (pthread_cond_t* __restrict c, pthread_mutex_t* __restrict m)
    {
        OSTINEL_FORWARD (noteLock ("pthread_cond_wait"), pthread_cond_wait, c, m);
    }

    int pthread_cond_timedwait (pthread_cond_t* __restrict c, pthread_mutex_t* __restrict m,
                                const struct timespec* __restrict t)
    {
        OSTINEL_FORWARD (noteLock ("pthread_cond_timedwait"), pthread_cond_timedwait, c, m, t);
    }

    int pthread_cond_clockwait (pthread_cond_t* __restrict c, pthread_mutex_t* __restrict m, __clockid_t clock,
                                const struct timespec* __restrict t)
    {
        OSTINEL_FORWARD (noteLock ("pthread_cond_clockwait"), pthread_cond_clockwait, c, m, clock, t);
    }

    int sem_wait (sem_t* s) { OSTINEL_FORWARD (noteLock ("sem_wait"), sem_wait, s); }

    int sem_timedwait (sem_t* __restrict s, const struct timespec* __restrict t)
    {
        OSTINEL_FORWARD (noteLock ("sem_timedwait"), sem_timedwait, s, t);
    }

    int sem_clockwait (sem_t* __restrict s, clockid_t c, const struct timespec* __restrict t)
    {
        OSTINEL_FORWARD (noteLock ("sem_clockwait"), sem_clockwait, s, c, t);
    }

    int sem_trywait (sem_t* s) __THROWNL { OSTINEL_FORWARD (noteTryLock(), sem_trywait, s); }

    // The C library's own locks (rand's, stdio's, its allocator's) are taken
    // inside it, with an atomic and a futex system call made directly, so
    // none of the functions here sees them. rand() and random() share one
    // such lock, which every thread that draws takes: they count by name.
    int rand() __THROW { OSTINEL_FORWARD (noteLock ("rand"), rand); }

    long random() __THROW { OSTINEL_FORWARD (noteLock ("random"), random); }

    void srand (unsigned int seed) __THROW { OSTINEL_FORWARD (noteLock ("srand"), srand, seed); }

    void srandom (unsigned int seed) __THROW { OSTINEL_FORWARD (noteLock ("srandom"), srandom, seed); }

    // Waits made with the futex system call through syscall(): C++20's
    // atomic wait and semaphores, and code that builds its own locks. The
    // call passes up to six arguments, all of register width; each is
    // forwarded as it came.
    long syscall (long number, ...) __THROW
    {
        va_list list;
        va_start (list, number);
        long a[6];
        for (auto& argument : a)
            argument = va_arg (list, long);
        va_end (list);

        if (number == SYS_futex)
        {
            if (futexWaits (static_cast<int> (a[1])))
                noteLock ("futex");
            else if ((static_cast<int> (a[1]) & FUTEX_CMD_MASK) == FUTEX_TRYLOCK_PI)
                noteTryLock();
        }
#ifdef SYS_futex_waitv
        else if (number == SYS_futex_waitv)
        {
            noteLock ("futex_waitv");
        }
#endif

        return OSTINEL_ORIGINAL (syscall) (number, a[0], a[1], a[2], a[3], a[4], a[5]);
    }
}

namespace
{
// Looks every function up before the tests run, so that no lookup (which may
// allocate) happens on an armed thread. One called before this runs was
// looked up at its first call.
[[maybe_unused]] const bool lookedUpEarly = []
{
#define OSTINEL_LOOK_UP(name) lookUp (original_##name, #name);
    OSTINEL_INTERPOSED (OSTINEL_LOOK_UP)
#undef OSTINEL_LOOK_UP
    return true;
}();
} // namespace

#endif
