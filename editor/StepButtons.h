#pragma once

#include "editor/FilmStrip.h"
#include "editor/RefreshClock.h"
#include "rhythm/Sequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class KV7AudioProcessor;

// The row of sixteen step buttons that edits the current rhythm pattern.
// Each button shows the step's level in its light; while the rhythm plays,
// the step being played is one frame brighter. With the rhythm off the
// lights are dimmed but still show the pattern, and it stays editable. A
// press sets the step (shift 3, control 2, alt 1, none toggles between 0 and
// accent + 1) and a drag paints that level over every step it passes; each
// write is a change gesture of its own. Callbacks from the audio thread only
// raise a flag; the editor's refresh clock repaints.
class StepButtons : public juce::Component,
                    private juce::AudioProcessorValueTreeState::Listener,
                    private Sequencer::Listener,
                    private RefreshClock::Client
{
public:
    StepButtons (juce::AudioProcessorValueTreeState& parameters, KV7AudioProcessor& processor);
    ~StepButtons() override;

    // The step under a mouse x in the row's coordinates, clamped to the row.
    static int stepAt (int x);
    // The level a press writes, from the modifiers, the step's current level
    // and the accent switch.
    static int levelForPress (juce::ModifierKeys modifiers, int currentLevel, int accent);

    // The light frame of each step as the row paints it now (tests).
    int lightFrame (int step) const;
    // Whether the lights are drawn dimmed (the rhythm is off).
    bool isDimmed() const { return !rhythmOn.load (std::memory_order_relaxed); }
    int getPressedStep() const { return pressedStep; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void timerCallback() override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void sequencerTriggered (Sequencer&, int, int) override {}
    void sequencerChanged (Sequencer&) override { requestRepaint(); }

    int stepLevel (int step) const;
    void writeStep (int step, float normalised);
    int playingStep() const;

    juce::AudioProcessorValueTreeState& parameters;
    KV7AudioProcessor& processor;
    FilmStrip buttonStrip;
    FilmStrip lightStrip;
    // Plain values of step_<pattern>_<step>, read while painting.
    std::array<std::array<std::atomic<float>*, Sequencer::numSteps>, Sequencer::numPatterns> stepValues{};
    std::atomic<float>* accentValue = nullptr;
    int lastPaintedStep = 0;
    float paintValue = 0.0f;
    std::atomic<int> pattern{0};
    std::atomic<bool> rhythmOn{false};
    bool dragActive = false;
    int pressedStep = -1;
};
