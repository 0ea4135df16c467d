/*
 * Draws a 40-column progress bar with the percentage and an estimate of the time left, rewriting
 * one stderr line in place with a carriage return. It draws only when stderr is a terminal and
 * delay ms have passed, and redraws only when the shown text changes. One lock serialises update
 * and finish; the destructor calls finish, which ends the line and blocks any further drawing.
 */
#include "TerminalProgress.h"

#include <iostream>
#include <unistd.h>

TerminalProgress::TerminalProgress (juce::String text, bool shown, int delay)
    : label (std::move (text))
    , enabled (shown && isatty (STDERR_FILENO) != 0)
    , startMs (juce::Time::getMillisecondCounterHiRes())
    , delayMs (delay)
{
}

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::update (double fraction)
{
    // Fractions outside 0..1 are clamped, so 1.3 shows 100%.
    const auto percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));
    const juce::ScopedLock scoped (lock);
    if (!enabled || finished)
        return;

    // The time left, from the pace so far, once there is a pace to go by.
    const double elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    if (elapsedMs < delayMs)
        return;
    juce::String timeLeft;
    // The remaining time is elapsed × (1 − f) / f. After 30 s at 25% that is 90 s; 120 s or more
    // is shown in whole minutes.
    if (fraction >= 0.01 && fraction < 1.0 && elapsedMs >= 1000.0)
    {
        const auto seconds = juce::roundToInt (elapsedMs / 1000.0 * (1.0 - fraction) / fraction);
        timeLeft =
            seconds >= 120 ? " " + juce::String (seconds / 60) + " min left" : " " + juce::String (seconds) + " s left";
    }
    // Nothing visible changed, so the terminal is not rewritten.
    if (percent == shownPercent && timeLeft == shownTimeLeft)
        return;

    shownPercent = percent;
    shownTimeLeft = timeLeft;
    constexpr int width = 40;
    const auto filled = percent * width / 100;
    // Padding the time text to 14 columns overwrites whatever a longer earlier text left on the
    // line.
    std::cerr << "\r" << label << " [" << std::string (static_cast<size_t> (filled), '#')
              << std::string (static_cast<size_t> (width - filled), ' ') << "] " << percent << "%"
              << timeLeft.paddedRight (' ', 14) << std::flush;
}

void TerminalProgress::finish()
{
    const juce::ScopedLock scoped (lock);

    // Writes a newline only once something has been drawn, so later output starts on a fresh line.
    if (enabled && !finished && shownPercent >= 0)
        std::cerr << "\n" << std::flush;

    finished = true;
}
