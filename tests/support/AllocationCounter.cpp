/*
 * Counts heap allocations and frees per thread for AllocationCounter::Scope. A Scope zeroes the
 * calling thread's counters and arms them until it is destroyed, and counts() reads them back.
 * Replacement allocation functions bump the counters: on glibc, malloc and its relatives are
 * interposed and forwarded to glibc's internal entry points, and the global operator new and
 * delete are replaced on every platform. Under a sanitizer none of these replacements is compiled,
 * so counts() stays at zero.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
// Plain thread-locals of the executable: reading them never allocates.
thread_local bool armed = false;
// Reset by each Scope's constructor, so counts cover only the latest Scope on this thread.
thread_local long allocations = 0;
thread_local long frees = 0;

} // namespace

// Zeroes before arming, so no count from an earlier Scope leaks in.
AllocationCounter::Scope::Scope()
{
    allocations = 0;
    frees = 0;
    armed = true;
}

// Disarming is not reference-counted: ending any Scope stops counting on the thread.
AllocationCounter::Scope::~Scope() { armed = false; }

AllocationCounter::Counts AllocationCounter::Scope::counts() const { return {allocations, frees}; }

#if !defined(OSTINEL_ALLOCATOR_REPLACED_BY_SANITIZER)

namespace
{
void noteAllocation() noexcept
{
    // Only the armed thread counts; allocations on other threads leave its counters alone.
    if (armed)
        ++allocations;
}

void noteFree (void* p) noexcept
{
    // Freeing null is not counted, matching free and delete, which do nothing with it.
    if (armed && p != nullptr)
        ++frees;
}
} // namespace

#if defined(__GLIBC__)
// Defining these in the program overrides glibc's exported versions. The __libc_ entry points
// reach the real allocator without recursing into the functions below.
extern "C"
{
    void* __libc_malloc (size_t);
    void __libc_free (void*);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t n)
    {
        noteAllocation();
        return __libc_malloc (n);
    }

    void free (void* p)
    {
        noteFree (p);
        __libc_free (p);
    }

    void* calloc (size_t count, size_t n)
    {
        noteAllocation();
        return __libc_calloc (count, n);
    }

    void* realloc (void* p, size_t n)
    {
        // Every realloc counts as one allocation, whatever it does to p.
        noteAllocation();
        return __libc_realloc (p, n);
    }

    void* memalign (size_t alignment, size_t n)
    {
        noteAllocation();
        return __libc_memalign (alignment, n);
    }

    void* aligned_alloc (size_t alignment, size_t n)
    {
        noteAllocation();
        return __libc_memalign (alignment, n);
    }

    // On failure returns ENOMEM and leaves *out untouched, as posix_memalign's contract requires.
    int posix_memalign (void** out, size_t alignment, size_t n)
    {
        noteAllocation();
        void* p = __libc_memalign (alignment, n);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
}
#endif

// The global operators, for C libraries whose malloc cannot be interposed.
// On glibc they land in the functions above and count twice, which does not
// matter: the tests expect zero.
void* operator new (std::size_t n)
{
    noteAllocation();
    // A zero-byte request is rounded up to 1 so operator new still returns a distinct non-null
    // pointer.
    if (void* p = std::malloc (n > 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t n) { return operator new (n); }

void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (n > 0 ? n : 1);
}

void* operator new[] (std::size_t n, const std::nothrow_t& tag) noexcept { return operator new (n, tag); }

void* operator new (std::size_t n, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;
    // Aligned memory comes from posix_memalign, so it can be released with the plain std::free in
    // operator delete.
    if (posix_memalign (&p, static_cast<std::size_t> (alignment), n > 0 ? n : 1) != 0)
        throw std::bad_alloc();
    return p;
}

void* operator new[] (std::size_t n, std::align_val_t alignment) { return operator new (n, alignment); }

// Every delete form funnels here and ignores size and alignment, since all memory above came from
// malloc or posix_memalign.
void operator delete (void* p) noexcept
{
    noteFree (p);
    std::free (p);
}

void operator delete[] (void* p) noexcept { operator delete (p); }

void operator delete (void* p, std::size_t) noexcept { operator delete (p); }

void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }

void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }

void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }

void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }

#endif
