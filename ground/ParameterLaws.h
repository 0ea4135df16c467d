#pragma once

// How the travel 0-1 of a parameter maps to what it sets, where its text
// shows the result of that mapping.

// The echo decay in seconds for the travel 0-1 of `decay`: squared, 0.1 to
// 5 seconds. What a change sets and what the parameter's text shows.
constexpr float decaySecondsFor (float travel) noexcept { return 4.9f * travel * travel + 0.1f; }

// The output gain for the travel 0-1 of `volume`: the square of the travel,
// over 0.7. What a change sets; the parameter's text shows it in dB against
// the gain at the default travel, which reads 0.00 dB (full travel +6.20 dB).
inline constexpr float defaultVolume = 0.7f;
constexpr float outputGainFor (float travel) noexcept { return travel * travel / 0.7f; }
