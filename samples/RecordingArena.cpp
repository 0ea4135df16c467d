#include "samples/RecordingArena.h"

#include <array>
#include <cstdint>
#include <new>

#if JUCE_LINUX || JUCE_BSD
#include <sys/mman.h>
#elif JUCE_WINDOWS
#include "ground/WindowsApi.h"
#endif

namespace
{
// Channel starts on cache-line boundaries.
constexpr size_t alignment = 64;
// Transparent huge pages are this size and must start on such a boundary.
constexpr size_t hugePageBytes = size_t{2} << 20;

constexpr size_t alignUp (size_t n, size_t to) noexcept { return (n + to - 1) / to * to; }

std::byte* reserveBlock (size_t size) noexcept
{
#if JUCE_LINUX || JUCE_BSD
    // Mapped one huge page larger and trimmed to a huge-page boundary, so the
    // whole block can use huge pages (the kernel does not align mappings).
    const auto mapped = size + hugePageBytes;
    void* memory = mmap (nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;

    auto* const start = static_cast<std::byte*> (memory);
    const auto address = reinterpret_cast<std::uintptr_t> (start);
    const auto head = alignUp (address, hugePageBytes) - address;
    if (head > 0)
        munmap (start, head);
    if (const auto tail = hugePageBytes - head; tail > 0)
        munmap (start + head + size, tail);

#if defined(MADV_HUGEPAGE)
    // Advice only: where the kernel cannot, the block keeps ordinary pages.
    madvise (start + head, size, MADV_HUGEPAGE);
#endif
    return start + head;
#elif JUCE_WINDOWS
    // Committed but not yet touched pages take no memory: Windows gives each
    // page (zeroed) on its first use, so an unused rest stays free as on
    // Linux. Large pages would need a privilege that users do not have.
    return static_cast<std::byte*> (VirtualAlloc (nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
    return static_cast<std::byte*> (::operator new (size, std::align_val_t{alignment}, std::nothrow));
#endif
}

void releaseBlock (std::byte* memory, size_t size) noexcept
{
#if JUCE_LINUX || JUCE_BSD
    munmap (memory, size);
#elif JUCE_WINDOWS
    // The whole reservation goes at once: VirtualFree takes no size here.
    juce::ignoreUnused (size);
    VirtualFree (memory, 0, MEM_RELEASE);
#else
    juce::ignoreUnused (size);
    ::operator delete (memory, std::align_val_t{alignment}, std::nothrow);
#endif
}
} // namespace

RecordingArena::~RecordingArena()
{
    for (const auto& block : blocks)
        releaseBlock (block.memory, block.size);
}

std::byte* RecordingArena::allocate (size_t bytes)
{
    bytes = alignUp (bytes, alignment);

    if (!blocks.empty() && blocks.back().size - blocks.back().used >= bytes)
    {
        auto& block = blocks.back();
        auto* const start = block.memory + block.used;
        block.used += bytes;
        return start;
    }

    // A new block; the rest of the last one stays unused (and, never
    // written, not resident). A recording larger than a block gets a block
    // of its own size.
    const auto size = std::max (blockBytes, alignUp (bytes, hugePageBytes));
    blocks.reserve (blocks.size() + 1); // so that adding the block below cannot throw
    auto* const memory = reserveBlock (size);
    if (memory == nullptr)
        return nullptr;

    blocks.push_back ({memory, size, bytes});
    return memory;
}

std::unique_ptr<juce::AudioBuffer<float>> RecordingArena::makeBuffer (int channels, int frames)
{
    if (channels < 1 || channels > maxChannels || frames < 0)
        return nullptr;

    const auto channelBytes = alignUp (static_cast<size_t> (frames) * sizeof (float), alignment);
    auto* const memory = allocate (channelBytes * static_cast<size_t> (channels));
    if (memory == nullptr)
        return nullptr;

    std::array<float*, maxChannels> channelData{};
    for (size_t c = 0; c < static_cast<size_t> (channels); ++c)
        channelData[c] = reinterpret_cast<float*> (memory + c * channelBytes);

    return std::make_unique<juce::AudioBuffer<float>> (channelData.data(), channels, frames);
}

size_t RecordingArena::getReservedBytes() const noexcept
{
    size_t total = 0;
    for (const auto& block : blocks)
        total += block.size;
    return total;
}
