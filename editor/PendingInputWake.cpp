/*
 * On Linux and BSD a 50 ms timer checks whether the X client library already holds events for the
 * window's display. When it does, the timer posts an empty client message to the window and
 * flushes it, so the event loop wakes and drains the queue. On other systems no timer starts.
 */
#if defined(__linux__) || defined(__FreeBSD__)
// Makes the framework's X11 declarations available to timerCallback.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "editor/PendingInputWake.h"

namespace
{
constexpr int checkIntervalMs = 50;
}

PendingInputWake::PendingInputWake (juce::Component& windowContent)
    : content (windowContent)
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (checkIntervalMs);
#endif
}

PendingInputWake::~PendingInputWake() { stopTimer(); }

void PendingInputWake::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = content.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return;
    auto* display = system->getDisplay();
    auto* x = juce::X11Symbols::getInstance();

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // QueuedAlready counts only what the library holds, without reading the socket or flushing.
    if (x->xEventsQueued (display, QueuedAlready) <= 0)
        return;
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));
    wake.xclient.format = 32;
    x->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x->xFlush (display);
#endif
}
