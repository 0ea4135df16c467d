#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Parameter IDs and the constant word lists shared by the parameter texts,
// the editor and the tools.
namespace ParamIDs
{
inline constexpr const char* closeMicBalance = "close_mic_balance";
inline constexpr const char* ambienceLevel = "ambience_level";
inline constexpr const char* slop = "slop";
inline constexpr const char* spread = "spread";
inline constexpr const char* clappers = "clappers";
inline constexpr const char* sound = "sound";
inline constexpr const char* autoRhythm = "auto_rhythm";
inline constexpr const char* autoVelocity = "auto_velocity";
inline constexpr const char* tilt = "tilt";
inline constexpr const char* echoLevel = "echo_level";
inline constexpr const char* pitch = "pitch";
inline constexpr const char* volume = "volume";
inline constexpr const char* midGain = "mid_gain";
inline constexpr const char* slide = "slide";
inline constexpr const char* comp = "comp";
inline constexpr const char* pan = "pan";
inline constexpr const char* pattern = "pattern";
inline constexpr const char* accent = "accent";
inline constexpr const char* decay = "decay";

inline constexpr const char* stepPrefix = "step_";

inline constexpr int numMainParameters = 19;
inline constexpr int numPatterns = 2;
inline constexpr int numSteps = 16;
inline constexpr int numParameters = numMainParameters + numPatterns * numSteps;
} // namespace ParamIDs

// "step_<pattern>_<step>", both in plain decimal.
juce::String stepParameterID (int pattern, int step);

// The four clap types, in the order of the "sound" parameter and the sound index.
inline constexpr std::array<const char*, 4> clapTypeNames{"Basic", "Bright", "Soft", "Snap"};

// The three step levels a click in the step row writes, in "accent" order.
inline constexpr std::array<const char*, 3> accentNames{"Soft", "Mid", "Hard"};

// The words of the two-way choices, in value order: the close microphone,
// the rhythm switch and the pattern.
inline constexpr std::array<const char*, 2> micNames{"Condenser", "Ribbon"};
inline constexpr std::array<const char*, 2> offOnNames{"Off", "On"};
inline constexpr std::array<const char*, 2> patternNames{"A", "B"};
