#pragma once

#include <juce_core/juce_core.h>

// The reason the calling thread's last failed system call gave, in the
// system's words (errno, or GetLastError on Windows).
juce::String lastSystemError();
