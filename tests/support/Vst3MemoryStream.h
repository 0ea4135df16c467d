/*
 * Implements a VST3 IBStream over a std::string, so a test can feed bytes to setState or collect
 * what getState writes. Read, write, seek and tell share one position. Reads stop at the end,
 * writes past the end grow the string, and seeks are clamped to its size. References are only
 * counted and release never deletes, so the stream must outlive every use the plugin makes of it.
 */
#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

// A host's stream over a block of memory, for IComponent::getState and
// setState: reads from the bytes it was made with, writes at its position.
class Vst3MemoryStream : public Steinberg::IBStream
{
public:
    explicit Vst3MemoryStream (std::string bytes = {})
        : data (std::move (bytes))
    {
    }

    const std::string& bytes() const { return data; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override
    {
        // Answers for IBStream and FUnknown only, and adds a reference for each successful query.
        if (Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::IBStream::iid) ||
            Steinberg::FUnknownPrivate::iidEqual (queried, Steinberg::FUnknown::iid))
        {
            addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; } // owned by the test

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override
    {
        // Reads are cut to the bytes left, and a negative request counts as zero. With 10 bytes at
        // position 8, asking for 5 copies 2; at the end it copies 0 and still returns kResultTrue.
        const auto n = std::min<size_t> (static_cast<size_t> (std::max (0, numBytes)), data.size() - position);
        std::memcpy (buffer, data.data() + position, n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<Steinberg::int32> (n);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override
    {
        const auto n = static_cast<size_t> (std::max (0, numBytes));
        // Writing past the end grows the string. After a seek back, a write overwrites in place.
        if (position + n > data.size())
            data.resize (position + n);
        std::memcpy (data.data() + position, buffer, n);
        position += n;
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<Steinberg::int32> (n);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // Any mode other than set or current counts from the end.
        const Steinberg::int64 base = mode == kIBSeekSet   ? 0
                                      : mode == kIBSeekCur ? static_cast<Steinberg::int64> (position)
                                                           : static_cast<Steinberg::int64> (data.size());
        // Out-of-range seeks land on the nearer edge instead of failing; seeking -3 from the end
        // of 10 bytes gives 7.
        position = static_cast<size_t> (
            std::clamp<Steinberg::int64> (base + pos, 0, static_cast<Steinberg::int64> (data.size())));
        if (result != nullptr)
            *result = static_cast<Steinberg::int64> (position);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = static_cast<Steinberg::int64> (position);
        return Steinberg::kResultTrue;
    }

private:
    std::string data;
    size_t position = 0;
    std::atomic<Steinberg::uint32> references{1};
};
