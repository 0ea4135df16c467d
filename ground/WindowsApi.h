#pragma once

// The Windows API for our own Windows branches, without the min/max macros
// that would break std::min and the framework, and without the rarely used
// parts of the headers.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
