#include "TerminalProgress.h"

#include <iostream>
#include <unistd.h>

TerminalProgress::TerminalProgress (juce::String text)
    : label (std::move (text))
    , enabled (isatty (STDERR_FILENO) != 0)
{
}

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::update (double fraction)
{
    const auto percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));
    const juce::ScopedLock scoped (lock);

    if (!enabled || finished || percent == shownPercent)
        return;

    shownPercent = percent;
    constexpr int width = 40;
    const auto filled = percent * width / 100;
    std::cerr << "\r" << label << " [" << std::string (static_cast<size_t> (filled), '#')
              << std::string (static_cast<size_t> (width - filled), ' ') << "] " << percent << "%" << std::flush;
}

void TerminalProgress::finish()
{
    const juce::ScopedLock scoped (lock);

    if (enabled && !finished && shownPercent >= 0)
        std::cerr << "\n" << std::flush;

    finished = true;
}
