#include "plugin/PresetApplier.h"

#include <thread>

namespace
{
// How often the message thread looks for presets applied elsewhere.
constexpr int announceIntervalMs = 50;

bool onMessageThread()
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

PresetApplier::PresetApplier (juce::AudioProcessor& p, std::function<void()> announcedCallback)
    : processor (p)
    , announced (std::move (announcedCallback))
{
    startTimer (announceIntervalMs);
}

PresetApplier::~PresetApplier() { stopTimer(); }

void PresetApplier::apply (const PresetValues& preset) noexcept
{
    pending.store (&preset, std::memory_order_release);

    if (onMessageThread())
    {
        // The message thread may wait for another thread's values to be set
        // (a few microseconds); it then takes the role itself at least once,
        // so its preset is set, or replaced by a newer one, before it returns.
        do
        {
            while (applying.exchange (true, std::memory_order_acquire))
                std::this_thread::yield();
            applyPending();
        } while (pending.load (std::memory_order_acquire) != nullptr);
        announce();
        return;
    }

    // Elsewhere nothing waits: whoever holds the role takes this request.
    while (!applying.exchange (true, std::memory_order_acquire))
    {
        applyPending();
        if (pending.load (std::memory_order_acquire) == nullptr)
            break;
    }
    unannounced.store (true, std::memory_order_release);
}

void PresetApplier::applyPending() noexcept
{
    if (const auto* preset = pending.exchange (nullptr, std::memory_order_acq_rel))
    {
        const auto& parameters = processor.getParameters();
        const int n = std::min (parameters.size(), static_cast<int> (preset->values.size()));
        for (int i = 0; i < n; ++i)
            parameters.getUnchecked (i)->setValue (preset->values[static_cast<size_t> (i)]);
        unannounced.store (true, std::memory_order_release);
    }
    applying.store (false, std::memory_order_release);
}

void PresetApplier::announcePending()
{
    if (unannounced.load (std::memory_order_acquire))
        announce();
}

void PresetApplier::announce()
{
    unannounced.store (false, std::memory_order_release);
    for (auto* parameter : processor.getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    if (announced != nullptr)
        announced();
}
