#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <memory>
#include <vector>

// Memory for the decoded recordings: a few large blocks, handed out in order,
// instead of one heap allocation per recording. Most of the loading time is
// the first touch of fresh memory; on Linux the blocks ask the kernel for
// transparent huge pages (madvise MADV_HUGEPAGE), which roughly halves that
// cost, and a block's pages become resident only as recordings fill them.
// Buffers made here refer to the arena's memory and stay valid as long as
// the arena; nothing is freed before it, so the arena must outlive them.
class RecordingArena
{
public:
    RecordingArena() = default;
    ~RecordingArena();
    RecordingArena (const RecordingArena&) = delete;
    RecordingArena& operator= (const RecordingArena&) = delete;

    // A buffer of channels x frames samples (contents undefined), or nullptr
    // when no memory is left. Loading thread only.
    std::unique_ptr<juce::AudioBuffer<float>> makeBuffer (int channels, int frames);

    // Bytes of the blocks reserved so far (resident only where written).
    size_t getReservedBytes() const noexcept;

    static constexpr size_t blockBytes = size_t{64} << 20;
    // The framework keeps this many channel pointers without allocating.
    static constexpr int maxChannels = 32;

private:
    struct Block
    {
        std::byte* memory = nullptr;
        size_t size = 0;
        size_t used = 0;
    };

    std::byte* allocate (size_t bytes);

    std::vector<Block> blocks;
};
