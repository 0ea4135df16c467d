/*
 * Detects Wine once per process by looking for an export that only Wine's ntdll provides; the
 * repaint pump starts its 60 Hz timer only when that check succeeds.
 */
#include "editor/UnderWine.h"

#if JUCE_WINDOWS
#include "ground/WindowsApi.h"
#endif

bool UnderWine::detected()
{
#if JUCE_WINDOWS
    // Wine's own system library names itself.
    static const bool wine = []
    {
        if (const auto ntdll = GetModuleHandleW (L"ntdll.dll"))
            return GetProcAddress (ntdll, "wine_get_version") != nullptr;
        return false;
    }();
    return wine;
#else
    return false;
#endif
}

UnderWine::RepaintPump::RepaintPump()
{
    if (detected())
        startTimerHz (60);
}

UnderWine::RepaintPump::~RepaintPump() { stopTimer(); }

void UnderWine::RepaintPump::timerCallback()
{
    // Walks every open window's peer and flushes its pending repaints on the message thread.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
