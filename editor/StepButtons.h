#pragma once

#include "editor/FilmStrip.h"
#include "editor/RefreshClock.h"
#include "rhythm/Sequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class OstinelProcessor;

// The row of sixteen step buttons that edits the current rhythm pattern.
// Each button shows the step's level in its light; while the rhythm plays,
// the step being played is one frame brighter. With the rhythm off the
// lights are dimmed but still show the pattern, and it stays editable. A
// press sets the step (shift 3, control 2, alt 1, none toggles between 0 and
// accent + 1) and a drag paints that level over every step it passes; each
// write is a change gesture of its own. Each tick of the editor's refresh
// clock reads the pattern, the rhythm switch and the sequencer's step and
// repaints when the lights would change.
class StepButtons : public juce::Component, private RefreshClock::Client
{
public:
    StepButtons (juce::AudioProcessorValueTreeState& parameters, OstinelProcessor& processor);
    ~StepButtons() override;

    // The step under a mouse x in the row's coordinates, clamped to the row.
    static int stepAt (int x);
    // The level a press writes, from the modifiers, the step's current level
    // and the accent switch.
    static int levelForPress (juce::ModifierKeys modifiers, int currentLevel, int accent);

    // The light frame of each step as the row paints it now (tests).
    int lightFrame (int step) const;
    // Whether the lights are drawn dimmed (the rhythm is off).
    bool isDimmed() const { return rhythmValue->load() <= 0.0f; }
    int getPressedStep() const { return pressedStep; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void timerCallback() override;

private:
    // What the lights show: each step's frame, and whether they are dimmed.
    struct Lights
    {
        std::array<int, Sequencer::numSteps> frames{};
        bool dimmed = false;
        bool operator== (const Lights&) const = default;
    };
    Lights readLights() const;

    int currentPattern() const;
    int stepLevel (int step) const;
    // The frame of a step while the given step plays (-1: none).
    int lightFrame (int step, int playing) const;
    void writeStep (int step, float normalised);
    int playingStep() const;

    juce::AudioProcessorValueTreeState& parameters;
    OstinelProcessor& processor;
    FilmStrip buttonStrip;
    FilmStrip lightStrip;
    // Plain values of step_<pattern>_<step>, read while painting.
    std::array<std::array<std::atomic<float>*, Sequencer::numSteps>, Sequencer::numPatterns> stepValues{};
    std::atomic<float>* accentValue = nullptr;
    const std::atomic<float>* patternValue = nullptr;
    const std::atomic<float>* rhythmValue = nullptr;
    Lights shown;
    int lastPaintedStep = 0;
    float paintValue = 0.0f;
    bool dragActive = false;
    int pressedStep = -1;
};
