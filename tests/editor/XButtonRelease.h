#pragma once

// Sends the X window a release of the left button at (x, y), as the X server
// does when the user lets go of a drag. Kept apart from the framework's
// headers, which clash with Xlib's macros. False when no display is there.
bool sendLeftButtonRelease (unsigned long window, int x, int y);
