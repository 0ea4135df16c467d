#include "samples/SampleManager.h"
#include "samples/Scrambling.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define OSTINEL_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTINEL_ALLOCATION_HOOKS 1
#endif
#endif

#if OSTINEL_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#if OSTINEL_ALLOCATION_HOOKS
namespace
{
// The largest single allocation while armed, seen through AddressSanitizer's
// allocator hooks (other builds cannot see allocation sizes).
std::atomic<size_t> largestAllocation{0};
std::atomic<bool> watching{false};

void onMalloc (const volatile void*, size_t size)
{
    if (watching.load (std::memory_order_relaxed))
    {
        size_t largest = largestAllocation.load (std::memory_order_relaxed);
        while (size > largest && !largestAllocation.compare_exchange_weak (largest, size))
        {
        }
    }
}
void onFree (const volatile void*) {}

// Rewrites the size an archive's central directory records for one entry.
void claimUncompressedSize (const juce::File& dataFile, const juce::String& entryName, juce::uint32 claimed)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (dataFile.loadFileAsData (data));
    Scrambling::apply (data.getData(), data.getSize());

    const std::string_view bytes (static_cast<const char*> (data.getData()), data.getSize());
    const std::string header ("PK\x01\x02", 4);
    bool found = false;
    for (auto at = bytes.find (header); at != std::string_view::npos; at = bytes.find (header, at + 4))
    {
        const auto nameLength = juce::ByteOrder::littleEndianShort (bytes.data() + at + 28);
        if (bytes.substr (at + 46, nameLength) == entryName.toStdString())
        {
            auto* field = static_cast<char*> (data.getData()) + at + 24;
            for (int i = 0; i < 4; ++i)
                field[i] = static_cast<char> ((claimed >> (8 * i)) & 0xFF);
            found = true;
        }
    }
    ASSERT_TRUE (found) << entryName;

    Scrambling::apply (data.getData(), data.getSize());
    ASSERT_TRUE (dataFile.replaceWithData (data.getData(), data.getSize()));
}
} // namespace
#endif

// A damaged entry that claims 90 MB in a library of a few hundred kilobytes
// must not make the loader allocate anything near those 90 MB.
TEST (DamagedLibrary, EntryClaimingMoreThanTheFileHoldsAllocatesNothingLarge)
{
#if !OSTINEL_ALLOCATION_HOOKS
    GTEST_SKIP() << "allocation sizes are only visible in the AddressSanitizer build";
#else
    static const int hooks = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
    ASSERT_GT (hooks, 0);

    const juce::TemporaryFile folder;
    const auto file = folder.getFile().getChildFile ("OSLData.bin");
    writeFixtureLibrary (file, 4, [] (int, int, int) { return 0.5f; });
    claimUncompressedSize (file, "Ba_V1_R_1.wav", 90'000'000);

    SampleManager manager (file);
    largestAllocation = 0;
    watching = true;
    manager.loadAll (0);
    watching = false;

    EXPECT_EQ (manager.getErrorMessage(), "Missing sample Ba_V1_R_1.wav");
    EXPECT_NE (manager.getSample (0, 1, 2, 1), nullptr); // the others load
    // The reader may start with a buffer of a few megabytes; past that,
    // memory follows the data present, never the size the entry claims.
    EXPECT_LE (largestAllocation.load(), size_t (8) << 20);
#endif
}
