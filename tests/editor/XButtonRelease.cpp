/*
 * Opens its own display connection, fills in a left-button release at (x, y) for the given window,
 * sends it to the client that created that window, and then flushes and closes the connection.
 */
#include "XButtonRelease.h"

#include <X11/Xlib.h>

bool sendLeftButtonRelease (unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XEvent event{};
    event.xbutton.type = ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow (display);
    event.xbutton.subwindow = 0;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    // The state field holds the buttons that were down just before the event, so a release of the
    // left button still carries Button1Mask.
    event.xbutton.state = Button1Mask;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;

    // An empty event mask delivers the event to the client that created the window.
    const Status sent = XSendEvent (display, window, False, 0, &event);
    XFlush (display);
    XCloseDisplay (display);
    // XSendEvent returns zero when it could not convert the event for sending.
    return sent != 0;
}
