#pragma once

// Counts heap allocations and frees made on one thread while armed. Linking
// AllocationCounter.cpp into a test program replaces the global operator new
// and delete and, on glibc, interposes malloc and friends, so allocations
// through the framework's heap blocks are seen too.
// Address, thread and memory sanitizers bring their own allocator, which a
// test program cannot replace; counting is then unavailable.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSTINEL_ALLOCATOR_REPLACED_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define OSTINEL_ALLOCATOR_REPLACED_BY_SANITIZER 1
#endif
#endif

namespace AllocationCounter
{
#if defined(OSTINEL_ALLOCATOR_REPLACED_BY_SANITIZER)
inline constexpr bool available = false;
#else
inline constexpr bool available = true;
#endif

struct Counts
{
    long allocations = 0;
    long frees = 0;
};

// Arms counting on the calling thread for the lifetime of the object.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    Counts counts() const;
};
} // namespace AllocationCounter
