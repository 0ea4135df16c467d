#pragma once

// Counts heap allocations and frees made on one thread while armed. Linking
// AllocationCounter.cpp into a test program replaces the global operator new
// and delete and, on glibc, interposes malloc and friends, so allocations
// through the framework's heap blocks are seen too.
namespace AllocationCounter
{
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
